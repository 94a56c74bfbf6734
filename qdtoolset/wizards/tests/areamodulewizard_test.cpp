// The area and module wizards through their pages: the area's proposal, sizes and names; the
// module's proposal, its areas made with the main window's area wizard, Back, Cancel and the
// module info written on Finish. A talk table in which entry n reads "#n".
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>

#include "qdtoolset/area.h"
#include "qdtoolset/areawizard.h"
#include "qdtoolset/dlgareaproperties.h"
#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/modulewizard.h"
#include "qdtoolset/objectwizards.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qtext.h"
#include "platform/path.h"
#include "tavbase/resgff.h"
#include "tavbase/tlktable.h"
#include "testsupport/palettewriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tilesetwriter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace areamodulewizard_test {

namespace fs = std::filesystem;

// The file is opened in binary mode so that no line-end translation changes the bytes. A file that
// cannot be opened gives an empty string, so a bad path shows up where the caller parses the
// bytes, not here.
std::string ReadBytes(const std::string& a_sPath)
{
    std::ifstream l_file(a_sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(l_file), std::istreambuf_iterator<char>());
}

// Qt drops mouse events sent to a disabled button, so without this check a click too early would
// do nothing and the test would fail somewhere later. The assertion leaves only this helper: the
// failure is recorded, no click is sent, and the calling test goes on.
void Click(QAbstractButton* a_pButton)
{
    ASSERT_TRUE(a_pButton->isEnabled()) << a_pButton->objectName().toStdString();
    QTest::mouseClick(a_pButton, Qt::LeftButton);
}

// Sends key events instead of calling setText, so the edit sees the same signals as with a user at
// the keyboard. The old text goes first: select all, then Backspace. The focus stays in the edit,
// so a caller that needs the text taken over on leaving must move the focus itself.
void Type(QLineEdit* a_pEdit, const QString& a_sText)
{
    a_pEdit->setFocus();
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, a_sText);
}

// Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
// list widget. Rows count from 0, and a row past the end fails before an item is looked up.
void ClickRow(QListWidget* a_pList, int a_nRow)
{
    ASSERT_LT(a_nRow, a_pList->count());
    QTest::mouseClick(a_pList->viewport(), Qt::LeftButton, {}, a_pList->visualItemRect(a_pList->item(a_nRow)).center());
}

// Gives the wizards a main talk table whose texts show their own numbers, and a single tileset, so
// a test can expect exact strings and click row 0 without searching.
class WizardTalkTable : public qdv::test::ToolsetFixture {
protected:
    // The base runs first because the install folder and the resource manager used here belong to
    // it. The table has 70000 entries, which covers the numbers expected in the tests, such as
    // 53173 and 62499.
    void SetUp() override
    {
        qdv::test::ToolsetFixture::SetUp();
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(70000)));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        // The global only borrows the fixture's member, so it has to be cleared again in TearDown.
        g_pTlkTable = &m_talk;
        qdv::test::TileSetWriter l_set;
        l_set.Set("GENERAL", "UnlocalizedName", "Meadow").Terrains({"Grass"});
        qdv::test::TileSetTileSpec l_tile;
        l_tile.m_sModel = "mdw_a01";
        // The corners take the one terrain declared above, so the single tile matches itself on
        // every side.
        for (std::string& r_corner : l_tile.m_corners) {
            r_corner = "Grass";
        }
        l_set.Tile(l_tile);
        ASSERT_TRUE(m_install.WriteFile("override/meadow.set", l_set.Build()));
        // The set is written before its directory is added, so a listing made at that moment
        // already has it.
        ASSERT_EQ(m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:")), 1);
    }
    void TearDown() override
    {
        // Cleared while m_talk still exists and before the base is torn down, so nothing that runs
        // from here on reaches the table through the global.
        g_pTlkTable = nullptr;
        qdv::test::ToolsetFixture::TearDown();
    }
    CTlkTable m_talk;
    qdv::test::ScriptedPrompter m_prompter;
};

using AreaWizard = WizardTalkTable;

// With 001 to 003 taken the wizard proposes 004. Without a list of names it proposes the bare
// string, with no counter.
TEST_F(AreaWizard, TheProposalFollowsTheExistingNames)
{
    const QStringList l_names = {QStringLiteral("#7373 001"), QStringLiteral("#7373 002"), QStringLiteral("#7373 003")};
    TdlgAreaWizard l_listed(nullptr);
    // Takes the address of the list, which is declared before the wizard and so is destroyed after
    // it.
    l_listed.SetExistingNames(&l_names);
    l_listed.show();
    EXPECT_EQ(l_listed.eName->text(), QStringLiteral("#7373 004"));
    EXPECT_FALSE(l_listed.bNext->isEnabled()) << "no tileset chosen yet";
    ASSERT_EQ(l_listed.lbTileSets->count(), 1);
    EXPECT_EQ(l_listed.lbTileSets->item(0)->text(), QStringLiteral("Meadow"));
    TdlgAreaWizard l_unlisted(nullptr);
    l_unlisted.show();
    EXPECT_EQ(l_unlisted.eName->text(), QStringLiteral("#7373"));
}

// Walks from the tileset page to Finish and checks the size at each stage: what is typed, what the
// edit makes of it, what a preset puts in its place and what the finished area has.
TEST_F(AreaWizard, SizesAreClampedAndPresetsOverwriteThem)
{
    TdlgAreaWizard l_wizard(nullptr);
    l_wizard.show();
    // Leaving an edit is a focus change, which needs the window active.
    l_wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l_wizard));
    ClickRow(l_wizard.lbTileSets, 0);
    Click(l_wizard.bNext);
    ASSERT_EQ(l_wizard.pcSteps->currentWidget(), l_wizard.tsSize);
    // Row 2 is already chosen when the page opens; no click has been made in this list yet.
    EXPECT_EQ(l_wizard.lbSize->currentRow(), 2);
    // The order matters for the last case. 40 is cut to 32 and 1 is raised to 2, while 12 is in
    // range and stays. "ab" holds no number, so the edit goes back to the value before it, the 12
    // of the third case.
    struct {
        const char* typed;
        int expected;
    } const kTyped[] = {{"40", 32}, {"1", 2}, {"12", 12}, {"ab", 12}};
    for (const auto& l_case : kTyped) {
        Type(l_wizard.eWidth, QString::fromLatin1(l_case.typed));
        // Moving the focus to the height makes the width edit lose it, and that is when the typed
        // text is checked and copied to the spin box.
        l_wizard.eHeight->setFocus();
        EXPECT_EQ(l_wizard.eWidth->text(), QString::number(l_case.expected)) << l_case.typed;
        EXPECT_EQ(l_wizard.udWidth->value(), l_case.expected) << l_case.typed;
    }
    // The width is 12 from the last typed case, so a 4 here can only come from the preset.
    ClickRow(l_wizard.lbSize, 1);
    EXPECT_EQ(l_wizard.udWidth->value(), 4);
    EXPECT_EQ(l_wizard.udHeight->value(), 4);
    Click(l_wizard.bNext);
    Click(l_wizard.bFinish);
    EXPECT_EQ(l_wizard.result(), QDialog::Accepted);
    std::unique_ptr<TArea> l_pArea;
    CTavString l_sName;
    CTavString l_sTileSet;
    // The area, its name and its tileset come back through the three arguments. The dialog has
    // already finished, but the object is still alive and holds its choices.
    l_wizard.CreateArea(l_pArea, l_sName, l_sTileSet);
    ASSERT_NE(l_pArea, nullptr);
    EXPECT_EQ(l_pArea->Width, 4);
    EXPECT_EQ(l_pArea->Height, 4);
    // The tileset is given by its file name, in lower case, not by the "Meadow" shown in the list.
    EXPECT_STREQ(l_sTileSet.CStr(), "meadow");
    EXPECT_EQ(l_pArea->ModSpotCheck, 0);
}

// "@@@" leaves nothing to build a resource name from, so the wizard falls back on "area". The
// second round finds that name in use and gets "area001". The tag follows the resource name both
// times.
TEST_F(AreaWizard, AnUnusableNameGivesTheResRefAreaAndTheTagOfIt)
{
    for (const char* l_pExpected : {"area", "area001"}) {
        TdlgAreaWizard l_wizard(nullptr);
        l_wizard.show();
        Type(l_wizard.eName, QStringLiteral("@@@"));
        ClickRow(l_wizard.lbTileSets, 0);
        Click(l_wizard.bNext);
        Click(l_wizard.bNext);
        Click(l_wizard.bFinish);
        std::unique_ptr<TArea> l_pArea;
        CTavString l_sName;
        CTavString l_sTileSet;
        l_wizard.CreateArea(l_pArea, l_sName, l_sTileSet);
        ASSERT_NE(l_pArea, nullptr);
        EXPECT_STREQ(l_pArea->ResRef.GetResRefStr().CStr(), l_pExpected);
        EXPECT_STREQ(l_pArea->Tag.CStr(), l_pExpected);
        // Puts a file of that name in the work folder, so the next round has a clash to avoid.
        // Without it both rounds would give "area".
        ASSERT_TRUE(WriteWorkFile(std::string(l_pExpected) + ".are", "x"));
    }
}

// The module wizard on the main window, whose area wizard runs through its pages as the runner.
class ModuleWizard : public WizardTalkTable {
protected:
    // The base comes first, so the talk table and the resources are ready when the main window
    // builds its form.
    void SetUp() override
    {
        WizardTalkTable::SetUp();
        // The main window makes the work folder of its new modules itself.
        m_pModule.reset();
        m_pFrame = std::make_unique<TfrmFrame>();
        m_pFrame->CreateForm();
        // Stands in for running the area wizard as a blocking dialog: it goes through the pages at
        // once and tells the main window whether the wizard was accepted. It captures the fixture,
        // which outlives the frame because TearDown frees the frame.
        m_pFrame->AreaWizardRunner = [this](TdlgAreaWizard& r_wizard) {
            r_wizard.show();
            r_wizard.xbOpenNewArea->setChecked(false);
            ClickRow(r_wizard.lbTileSets, 0);
            Click(r_wizard.bNext);
            ClickRow(r_wizard.lbSize, 0);
            Click(r_wizard.bNext);
            Click(r_wizard.xbOpenNewArea);
            Click(r_wizard.xbOpenNewArea);
            // Sets the box to a known state just before Finish, whatever the clicks above have
            // left.
            r_wizard.xbOpenNewArea->setChecked(false);
            Click(r_wizard.bFinish);
            ++m_nAreaWizards;
            return r_wizard.result() == QDialog::Accepted;
        };
    }
    void TearDown() override
    {
        // The frame goes before the base is torn down, while the talk table and resources it was
        // built with are still there.
        m_pFrame.reset();
        WizardTalkTable::TearDown();
    }
    std::unique_ptr<TfrmFrame> m_pFrame;
    // Counts the finished runs of the runner, so a test can tell that the New Area button really
    // went through it.
    int m_nAreaWizards = 0;
};

// Archives 000 to 004 exist, so the first free number is 005.
TEST_F(ModuleWizard, TheProposalSkipsTheArchivesOfTheModulesFolder)
{
    for (int i = 0; i <= 4; ++i) {
        char l_name[32];
        // The name is the text of string 62499 with a three-digit counter: i = 3 gives
        // "modules/#62499003.mod". One byte of content is enough, since the proposal depends on
        // the name alone.
        std::snprintf(l_name, sizeof(l_name), "modules/#62499%03d.mod", i);
        ASSERT_TRUE(m_install.WriteFile(l_name, "x"));
    }
    TdlgModuleWizard l_wizard(m_pFrame.get());
    l_wizard.show();
    Click(l_wizard.bNext);
    EXPECT_EQ(l_wizard.eModuleName->text(), QStringLiteral("#62499005"));
}

// Makes a module twice in one wizard. The first is dropped with Back; the second gets a name in
// two languages, survives an Esc answered with No and is finished, after which its info file is
// read back from disk.
TEST_F(ModuleWizard, AreasBackCancelAndFinish)
{
    TdlgModuleWizard l_wizard(m_pFrame.get());
    l_wizard.show();
    Click(l_wizard.bNext);
    Click(l_wizard.bNext);
    // Leaving the name page is what creates the module. The later steps need it, so a missing one
    // ends the test here.
    ASSERT_NE(m_pFrame->Module, nullptr);
    EXPECT_FALSE(l_wizard.bNext->isEnabled()) << "a module needs an area";
    Click(l_wizard.bNewArea);
    EXPECT_EQ(m_nAreaWizards, 1);
    ASSERT_EQ(l_wizard.lbAreas->count(), 1);
    // Back closes the module: its area is lost and a fresh name is proposed.
    Click(l_wizard.bBack);
    EXPECT_EQ(m_pFrame->Module, nullptr);
    // The dropped module was never finished, so no archive has taken 000 and the counter starts
    // there again.
    EXPECT_EQ(l_wizard.eModuleName->text().toStdString(), "#62499000");
    Type(l_wizard.eModuleName, QStringLiteral("Vale"));
    // A second language of the name, as the name's own dialog would give it.
    CTavLocString l_name = l_wizard.NameEdit()->LocString();
    // The string is read back after the typing, so it already has "Vale" as language 0, and adding
    // language 2 keeps both when the whole string is set again.
    l_name.AddString(2, CTavString("Tal"));
    l_wizard.NameEdit()->SetLocString(l_name);
    Click(l_wizard.bNext);
    EXPECT_EQ(l_wizard.lbAreas->count(), 0);
    EXPECT_FALSE(l_wizard.bNext->isEnabled());
    Click(l_wizard.bNewArea);
    // Esc asks; No keeps everything.
    m_prompter.Answer(qdv::forms::Answer::kNo);
    // The question comes up and is answered inside this key click, so the answer has to be queued
    // before it.
    QTest::keyClick(&l_wizard, Qt::Key_Escape);
    EXPECT_TRUE(l_wizard.isVisible());
    ASSERT_NE(m_pFrame->Module, nullptr);
    // Prompts are not cleared in this test, so a count of one also shows that the earlier Back
    // asked nothing.
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#53173"));
    Click(l_wizard.bNext);
    Click(l_wizard.bFinish);
    EXPECT_EQ(l_wizard.result(), QDialog::Accepted);
    ASSERT_NE(m_pFrame->Module, nullptr);
    // The module info in the work folder holds the name in both languages.
    const std::string l_sBytes = ReadBytes(
        (fs::path(qdv::path::ToNative(m_pFrame->Module->WorkFolder.CStr())) / "module.ifo").string());
    CResGFF l_gff;
    ASSERT_EQ(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())), 1);
    CResGFFStructRef l_top;
    ASSERT_TRUE(l_gff.GetTopLevelStruct(&l_top));
    int32_t l_bOk = 0;
    // A missing field would give the empty default, and the comparisons below would then fail.
    const CTavLocString l_saved = l_gff.ReadFieldCTavLocString(&l_top, "Mod_Name", &l_bOk, CTavLocString());
    CTavString l_sText;
    l_saved.GetString(0, l_sText, 0, 0);
    EXPECT_STREQ(l_sText.CStr(), "Vale");
    // The variable still holds "Vale" at this point, so a language that was not saved cannot pass
    // as "Tal".
    l_saved.GetString(2, l_sText, 0, 0);
    EXPECT_STREQ(l_sText.CStr(), "Tal");
}

// "Launch Area Properties Dialog" on the finish page: the new area's properties dialog opens, and
// what OK takes is in the area's file.
TEST_F(ModuleWizard, TheLaunchedPropertiesDialogWritesTheNewArea)
{
    // Replaces the runner set in SetUp: this one ticks the box that launches the properties
    // dialog.
    m_pFrame->AreaWizardRunner = [this](TdlgAreaWizard& r_wizard) {
        r_wizard.show();
        ClickRow(r_wizard.lbTileSets, 0);
        Click(r_wizard.bNext);
        ClickRow(r_wizard.lbSize, 0);
        Click(r_wizard.bNext);
        r_wizard.xbOpenNewArea->setChecked(false);
        // A check box takes a click on its box or its text, not on the rest of its width.
        QTest::mouseClick(r_wizard.xbLaunchAreaDialog, Qt::LeftButton, {},
                          QPoint(8, r_wizard.xbLaunchAreaDialog->height() / 2));
        EXPECT_TRUE(r_wizard.xbLaunchAreaDialog->isChecked());
        Click(r_wizard.bFinish);
        ++m_nAreaWizards;
        return r_wizard.result() == QDialog::Accepted;
    };
    bool l_bShown = false;
    // Called for a dialog opened while the test runs. Other kinds get 0 and leave the flag alone,
    // so l_bShown proves that the area's properties were the ones opened.
    m_prompter.AnswerDialog([&l_bShown](QDialog* a_pDialog) {
        auto* l_pProperties = dynamic_cast<TdlgAreaProperties*>(a_pDialog);
        if (l_pProperties == nullptr) {
            return 0;
        }
        l_bShown = true;
        // The text is selected first, so the typing replaces the old name instead of adding to it.
        l_pProperties->eName->selectAll();
        QTest::keyClicks(l_pProperties->eName, QStringLiteral("Old Mill"));
        QTest::mouseClick(l_pProperties->m_bOK, Qt::LeftButton);
        return l_pProperties->ModalResult();
    });
    TdlgModuleWizard l_wizard(m_pFrame.get());
    l_wizard.show();
    Click(l_wizard.bNext);
    Click(l_wizard.bNext);
    ASSERT_NE(m_pFrame->Module, nullptr);
    // The area wizard and then the properties dialog both run inside this click, so the area's
    // file can be looked up as soon as it returns.
    Click(l_wizard.bNewArea);
    EXPECT_EQ(m_nAreaWizards, 1);
    ASSERT_TRUE(l_bShown) << "the properties dialog did not open";
    QStringList l_areas;
    for (const auto& l_entry : fs::directory_iterator(qdv::path::ToNative(m_pFrame->Module->WorkFolder.CStr()))) {
        // The test does not know the resource name chosen for the area, so it finds it by the
        // extension; the stem is the name without ".are".
        if (l_entry.path().extension() == ".are") {
            l_areas << QString::fromStdString(l_entry.path().stem().string());
        }
    }
    // Exactly one area was made, and the check also keeps front() below from reading an empty
    // list.
    ASSERT_EQ(l_areas.size(), 1);
    EXPECT_STREQ(ReadAreaName(CResRef(QStringToTav(l_areas.front())), 0).CStr(), "Old Mill");
}

// The counterpart of the Esc answered with No: a Yes closes the module along with the dialog.
TEST_F(ModuleWizard, ConfirmedCancelClosesTheModule)
{
    TdlgModuleWizard l_wizard(m_pFrame.get());
    l_wizard.show();
    Click(l_wizard.bNext);
    Click(l_wizard.bNext);
    ASSERT_NE(m_pFrame->Module, nullptr);
    // Queued before the click, because Cancel asks and gets its answer within it.
    m_prompter.Answer(qdv::forms::Answer::kYes);
    Click(l_wizard.bCancel);
    EXPECT_EQ(m_pFrame->Module, nullptr);
    EXPECT_EQ(l_wizard.result(), QDialog::Rejected);
}

// The main window's wizard menu: a blueprint the wizard wrote joins its kind's custom palette.
using ObjectWizardPalette = WizardTalkTable;

// Drives the store wizard from the menu action and then looks for the new blueprint as a file and
// as a node in the custom tree.
TEST_F(ObjectWizardPalette, AStoreMadeFromTheMenuJoinsTheCustomPalette)
{
    // Written before LoadPalettes, which could not show the category otherwise. With one category
    // the selector has one line to click.
    ASSERT_TRUE(WriteWorkFile("storepalcus.itp", qdv::test::BuildPalette({qdv::test::PaletteCategory(2, "Shops")})));
    TfrmFrame l_frame;
    l_frame.CreateForm();
    l_frame.fraPalettes->LoadPalettes();
    // A disabled action does not fire when triggered, so the wizard actions are switched on first.
    l_frame.EnableBlueprintWizards(true);
    bool l_bDriven = false;
    // Held in a named std::function so that the lambda can post itself again. It runs from the
    // event loop of the open wizard, since the code after trigger() has to wait until the wizard
    // closes.
    std::function<void()> l_drive = [&] {
        auto* l_pWizard = dynamic_cast<TdlgStoreWizard*>(QApplication::activeModalWidget());
        if (l_pWizard == nullptr || !l_pWizard->isVisible()) {
            // The wizard is not up yet, so try again on the next turn of the event loop.
            QTimer::singleShot(0, l_drive);
            return;
        }
        QTreeWidget* l_pTree = l_pWizard->tvPaletteSelector;
        ASSERT_EQ(l_pTree->topLevelItemCount(), 1);
        QTest::mouseClick(l_pTree->viewport(), Qt::LeftButton, {}, l_pTree->visualItemRect(l_pTree->topLevelItem(0)).center());
        Click(l_pWizard->bNext);
        Type(l_pWizard->eName, QStringLiteral("Smithy"));
        Click(l_pWizard->bFinish);
        l_bDriven = true;
    };
    // Has to be posted before the trigger, which returns only after the wizard is closed.
    QTimer::singleShot(0, l_drive);
    l_frame.Action("actWizardStore")->trigger();
    ASSERT_TRUE(l_bDriven);
    EXPECT_TRUE(WorkFileExists("smithy.utm"));
    QTreeWidget* l_pCustom = l_frame.fraPalettes->GetCustomTree(2051);
    ASSERT_NE(l_pCustom, nullptr);
    QTreeWidgetItem* l_pNode = nullptr;
    // The iterator also visits nested items, so the store is found below its category.
    for (QTreeWidgetItemIterator l_it(l_pCustom); *l_it != nullptr; ++l_it) {
        if (GetPaletteNodeResRef(*l_it) == CResRef("smithy")) {
            l_pNode = *l_it;
        }
    }
    ASSERT_NE(l_pNode, nullptr) << "the new store has a palette node";
    EXPECT_EQ(l_pNode->text(0), QStringLiteral("Smithy"));
    EXPECT_TRUE(l_frame.IsModified());
}

}  // namespace areamodulewizard_test
