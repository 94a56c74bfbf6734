/*
 * Drives the script wizard through its own widgets and checks what a finished run leaves behind.
 * The fixture sets up a main window with an inventory for the module; Open shows a wizard of one
 * kind, and the helpers click, type and select in it. Message boxes go to a scripted prompter, so
 * an answer has to be queued before the click that asks for it. Results are read from the script
 * text, the work folder, the inventory's script branch and the window's modified flag. Dialogs
 * that run modally are operated from a timer, because the call that opens them does not return
 * until they close.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/safewrite.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/resourceselection.h"
#include "qdtoolset/scriptwizard.h"
#include "scriptwizardfixture.h"
#include "testsupport/erfwriter.h"
#include "testsupport/palettewriter.h"
#include "testsupport/scriptedprompter.h"

namespace {

using qdv::forms::Answer;
using W = TdlgScriptWizard;

// With QDV_DIALOG_GRABS naming a folder, the shown pages are saved there for a look by eye.
void Grab(QWidget& a_window, const char* a_pName)
{
    // Without the variable this does nothing, so ordinary runs write no pictures.
    if (const char* l_pFolder = std::getenv("QDV_DIALOG_GRABS")) {
        a_window.grab().save(QString::fromLocal8Bit(l_pFolder) + "/" + a_pName + ".png");
    }
}

void Click(QAbstractButton* a_pButton)
{
    // Qt drops clicks on a disabled widget silently, so the state is checked first. The assertion
    // leaves this helper only; the calling test goes on.
    ASSERT_TRUE(a_pButton->isEnabled()) << a_pButton->objectName().toStdString();
    // Check boxes and radio buttons take clicks on their box and caption, at the left.
    const bool l_bBox =
        qobject_cast<QCheckBox*>(a_pButton) != nullptr || qobject_cast<QRadioButton*>(a_pButton) != nullptr;
    // A null point makes QTest click the centre. On a wide check box the centre can lie beyond the
    // caption, where the click has no effect.
    QTest::mouseClick(a_pButton, Qt::LeftButton, {}, l_bBox ? QPoint(6, a_pButton->height() / 2) : QPoint());
}

// Keys are sent one by one so that the field's own filtering acts as it does for a user. An empty
// text just clears the field.
void Type(QLineEdit* a_pEdit, const QString& a_sText)
{
    a_pEdit->setFocus();
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, a_sText);
}

// Selects the entries of a list whose texts are given, alone.
void Select(QListWidget* a_pList, std::initializer_list<const char*> a_texts)
{
    a_pList->clearSelection();
    for (const char* l_pText : a_texts) {
        const auto l_found = a_pList->findItems(QString::fromLatin1(l_pText), Qt::MatchExactly);
        // The text must occur exactly once; otherwise the selection would be ambiguous or the list
        // is not the expected one.
        ASSERT_EQ(l_found.size(), 1) << l_pText;
        l_found[0]->setSelected(true);
    }
}

class ScriptWizardTest : public scriptwizard_test::ScriptWizardFixture {
protected:
    void SetUp() override
    {
        // The base comes first, because it provides the module that the inventory is given below.
        ScriptWizardFixture::SetUp();
        m_pFrame = std::make_unique<TfrmFrame>();
        m_pInventory = new TfraMainInventory(m_pFrame.get());
        m_pFrame->fraInventory = m_pInventory;
        m_pInventory->SetModule(m_pModule.get());
    }
    void TearDown() override
    {
        // Taken down in reverse: the wizard, then the window it reports to, then the module and
        // the installation.
        m_pWizard.reset();
        m_pFrame.reset();
        ScriptWizardFixture::TearDown();
    }
    // Kind 0 is a condition script, kind 1 an action script. Opening another wizard destroys the
    // one before it, so a reference from an earlier call must not be used afterwards.
    W& Open(int a_nKind)
    {
        m_pWizard = std::make_unique<W>(nullptr);
        m_pWizard->SetScriptKind(a_nKind);
        m_pWizard->show();
        return *m_pWizard;
    }
    int ScriptEntries() const { return m_pInventory->GetBranch(TfraMainInventory::kBranchScripts)->childCount(); }
    // From an options page straight to Done.
    void ToDone(W& r_wizard)
    {
        // The check on the button ends the loop when the wizard refuses to go on; the assertion
        // after it then reports the page.
        while (r_wizard.CurrentPage() != W::tsDonePage && r_wizard.bNext->isEnabled()) {
            QTest::mouseClick(r_wizard.bNext, Qt::LeftButton);
        }
        ASSERT_EQ(r_wizard.CurrentPage(), W::tsDonePage);
    }

    qdv::test::ScriptedPrompter m_prompter;
    std::unique_ptr<TfrmFrame> m_pFrame;
    TfraMainInventory* m_pInventory = nullptr;
    std::unique_ptr<W> m_pWizard;
};

TEST_F(ScriptWizardTest, ConditionKindOpensOnItsOptionsAndWithoutChoicesGoesToDone)
{
    W& w = Open(0);
    // With the kind already set the page that asks for it is skipped.
    EXPECT_EQ(w.CurrentPage(), W::tsCondOptionsPage);
    EXPECT_FALSE(w.bBack->isEnabled());
    // Triggers the action itself, as a shortcut would, and shows that the first page stays
    // although the button is not involved.
    w.actPrevStep->trigger();
    EXPECT_EQ(w.CurrentPage(), W::tsCondOptionsPage);
    Grab(w, "scriptwizard_condoptions");
    // No option is checked, so no page lies between the options and Done.
    Click(w.bNext);
    EXPECT_EQ(w.CurrentPage(), W::tsDonePage);
    EXPECT_FALSE(w.bNext->isEnabled());
    EXPECT_TRUE(w.bFinish->isEnabled());
    // The default button, the one Enter presses, moves from Next to Finish on the last page and
    // back again below.
    EXPECT_TRUE(w.bFinish->isDefault());
    Grab(w, "scriptwizard_done");
    Click(w.bBack);
    EXPECT_EQ(w.CurrentPage(), W::tsCondOptionsPage);
    EXPECT_FALSE(w.bBack->isEnabled());
    EXPECT_FALSE(w.bFinish->isEnabled());
    EXPECT_TRUE(w.bNext->isDefault());
}

TEST_F(ScriptWizardTest, PagesFollowTheCheckedOptionsInChainOrder)
{
    W& w = Open(0);
    // Checked in another order than the chain's.
    for (QCheckBox* l_pBox : {w.xbCondOptions_Random, w.xbCondOptions_Feats, w.xbCondOptions_Class}) {
        Click(l_pBox);
    }
    std::vector<int> l_pages;
    while (w.CurrentPage() != W::tsDonePage) {
        Click(w.bNext);
        // The page is noted after the step, so the list leaves out the options page and ends with
        // Done.
        l_pages.push_back(w.CurrentPage());
    }
    EXPECT_EQ(l_pages, (std::vector<int>{W::tsCondClassPage, W::tsCondFeatsPage, W::tsCondRandomPage, W::tsDonePage}));
    Click(w.bBack);
    EXPECT_EQ(w.CurrentPage(), W::tsCondRandomPage);

    // This replaces the condition wizard, so w is no longer valid from here on.
    W& a = Open(1);
    EXPECT_EQ(a.CurrentPage(), W::tsActionOptionsPage);
    EXPECT_FALSE(a.bBack->isEnabled());
    Click(a.xbActionOptions_Actions);
    Click(a.bNext);
    EXPECT_EQ(a.CurrentPage(), W::tsActionActionsPage);
    Click(a.bNext);
    EXPECT_EQ(a.CurrentPage(), W::tsDonePage);
    // Action scripts count under at_, condition scripts under sc_.
    EXPECT_EQ(a.eDone_ScriptName->text(), QStringLiteral("at_001"));
}

TEST_F(ScriptWizardTest, DoneNameIsTheFirstFreeOneAndFollowsTheNameRule)
{
    {
        W& w = Open(0);
        ToDone(w);
        EXPECT_EQ(w.eDone_ScriptName->text(), QStringLiteral("sc_001"));
    }
    // A compiled file alone is enough to occupy the name, even without its source.
    ASSERT_TRUE(WriteWorkFile("sc_001.ncs", "NCS V1.0"));
    W& w = Open(0);
    ToDone(w);
    EXPECT_EQ(w.eDone_ScriptName->text(), QStringLiteral("sc_002"));
    // Capitals are lowered, and the blank and the exclamation mark are dropped while typing.
    Type(w.eDone_ScriptName, QStringLiteral("My Script!"));
    EXPECT_EQ(w.eDone_ScriptName->text(), QStringLiteral("myscript"));
    EXPECT_TRUE(w.bFinish->isEnabled());
    Type(w.eDone_ScriptName, QString());
    EXPECT_FALSE(w.bFinish->isEnabled());
    // A name the user typed must survive leaving the page; it is not replaced by the next free one
    // on return.
    Type(w.eDone_ScriptName, QStringLiteral("kept"));
    Click(w.bBack);
    Click(w.bNext);
    EXPECT_EQ(w.eDone_ScriptName->text(), QStringLiteral("kept"));
    EXPECT_TRUE(w.bFinish->isEnabled());
}

TEST_F(ScriptWizardTest, FinishWritesAndCompilesANewScriptIntoTheWorkFolder)
{
    W& w = Open(0);
    Click(w.xbCondOptions_Ability);
    Click(w.bNext);
    // The first box is strength. Its untouched controls stand for "equal to 8", as the text
    // checked below shows.
    Click(w.xbCondAbility[0]);
    Grab(w, "scriptwizard_abilities");
    ToDone(w);
    const std::string l_sBefore = CurrentFolder();
    Click(w.bFinish);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(CurrentFolder(), l_sBefore);
    // The name is new, so nothing is asked.
    EXPECT_TRUE(m_prompter.Prompts().empty());
    const std::string l_sFile = ReadWorkFile("sc_001.nss");
    // The file has CR LF line ends, although the builder's text uses a bare LF.
    EXPECT_NE(l_sFile.find("{\r\n\tif(!(GetAbilityScore(GetPCSpeaker(), ABILITY_STRENGTH) == 8))\r\n"),
              std::string::npos)
        << l_sFile;
    // Looks at the second line: the next LF after the first line end must be the one belonging to
    // the next CR LF, so a bare LF there fails.
    EXPECT_EQ(l_sFile.find("\n", l_sFile.find("\r\n") + 2) - 1, l_sFile.find("\r\n", l_sFile.find("\r\n") + 2));
    EXPECT_EQ(w.LastCompileResult(), 0);
    EXPECT_TRUE(WorkFileExists("sc_001.ncs"));
    // A script new to the module gets one entry in the inventory and marks the module as modified.
    EXPECT_EQ(ScriptEntries(), 1);
    EXPECT_TRUE(m_pFrame->IsModified());
    // The resource manager must know the new source, stored under type 2009, without being set up
    // again.
    EXPECT_NE(m_pResMan->Exists(CResRef("sc_001"), 2009, nullptr), 0);
}

TEST_F(ScriptWizardTest, ANameFromTheGamesArchivesAsksAndYesMakesANewModuleFile)
{
    qdv::test::ErfWriter l_hak;
    l_hak.Add("at_001", 2009, "void main() {}\r\n");
    ASSERT_TRUE(m_install.WriteFile("hak/game.hak", l_hak.Build()));
    // The archive now offers a script of the same name, while the work folder has none.
    ASSERT_EQ(m_pResMan->AddEncapsulatedResourceFile("HAK:game"), 1);
    W& w = Open(1);
    ToDone(w);
    // The proposed name takes no notice of the archives, so the clash comes up at Finish.
    ASSERT_EQ(w.eDone_ScriptName->text(), QStringLiteral("at_001"));
    m_prompter.Answer(Answer::kYes);
    Click(w.bFinish);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].icon, qdv::forms::Icon::kQuestion);
    EXPECT_TRUE(m_prompter.Texts()[0].contains(QStringLiteral("#63390")));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // The header's first characters show that the wizard's text was written and not the archive's
    // copy.
    EXPECT_EQ(ReadWorkFile("at_001.nss").substr(0, 4), "//::");
    // The script is new to the module although the game knew the name, so an entry is added.
    EXPECT_EQ(ScriptEntries(), 1);
    EXPECT_TRUE(m_pFrame->IsModified());
    EXPECT_TRUE(WorkFileExists("at_001.ncs"));
}

TEST_F(ScriptWizardTest, OverwritingTheModulesOwnFileOnlyRecompilesAndNoKeepsThePage)
{
    // Unusable source, so that the later checks can tell whether the file was replaced.
    ASSERT_TRUE(WriteWorkFile("sc_007.nss", "broken"));
    W& w = Open(0);
    ToDone(w);
    Type(w.eDone_ScriptName, QStringLiteral("sc_007"));
    m_prompter.Answer(Answer::kNo);
    Click(w.bFinish);
    // A dialog that was not accepted also reports Rejected, so the visibility check is what shows
    // that it is still open.
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.CurrentPage(), W::tsDonePage);
    EXPECT_EQ(ReadWorkFile("sc_007.nss"), "broken");

    // The same dialog is finished a second time, which shows that a No leaves it usable.
    m_prompter.Answer(Answer::kYes);
    Click(w.bFinish);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(ReadWorkFile("sc_007.nss").substr(0, 4), "//::");
    EXPECT_TRUE(WorkFileExists("sc_007.ncs"));
    // The file was already part of the module, so no entry is added and the module does not count
    // as modified.
    EXPECT_EQ(ScriptEntries(), 0);
    EXPECT_FALSE(m_pFrame->IsModified());
}

TEST_F(ScriptWizardTest, AFailedWriteIsReportedAndTheDialogStaysOpen)
{
    W& w = Open(1);
    ToDone(w);
    {
        // The failure is in force only inside this block, so the checks after it work with normal
        // file access.
        qdv::safewrite::ScopedFailure l_full(qdv::safewrite::FailurePoint::kWrite, 4);
        Click(w.bFinish);
    }
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].icon, qdv::forms::Icon::kError);
    EXPECT_TRUE(w.isVisible());
    // A failed write must leave no partial script behind, and the module stays unmodified.
    EXPECT_FALSE(WorkFileExists("at_001.nss"));
    EXPECT_FALSE(m_pFrame->IsModified());
}

// The main window's action: the wizard on the work folder, driven while it is shown modally.
TEST_F(ScriptWizardTest, MainWindowActionWritesIntoTheWorkFolderAndNothingWithoutAModule)
{
    m_pFrame->CreateForm();
    QAction* l_pAction = m_pFrame->Action("actWizardScript");
    ASSERT_NE(l_pAction, nullptr);
    // Enabled by hand, because triggering a disabled action does nothing.
    l_pAction->setEnabled(true);
    bool l_bSeen = false;
    // Triggering the action blocks until the wizard closes, so the steps have to run from a timer
    // inside its event loop.
    auto* l_pTimer = new QTimer();
    l_pTimer->setInterval(5);
    // The count is shared with the timer's function and lives as long as that does.
    auto l_nTries = std::make_shared<int>(0);
    QObject::connect(l_pTimer, &QTimer::timeout, [&, l_pTimer, l_nTries] {
        auto* l_pWizard = dynamic_cast<W*>(QApplication::activeModalWidget());
        if (l_pWizard == nullptr) {
            // At 5 ms a tick, 400 tries are about two seconds.
            if (++*l_nTries > 400) {
                ADD_FAILURE() << "no script wizard was shown";
                l_pTimer->deleteLater();
            }
            return;
        }
        // Stopped before the clicks, so that a later tick cannot start the same steps again.
        l_pTimer->stop();
        l_pTimer->deleteLater();
        l_bSeen = true;
        // The main window does not set a kind, so the wizard starts by asking for it.
        EXPECT_EQ(l_pWizard->CurrentPage(), W::tsTypePage);
        Grab(*l_pWizard, "scriptwizard_type");
        QTest::mouseClick(l_pWizard->rbActionScript, Qt::LeftButton, {},
                          QPoint(6, l_pWizard->rbActionScript->height() / 2));
        QTest::mouseClick(l_pWizard->bNext, Qt::LeftButton);
        // The first Next leads from the type to the options, this one to Done, as nothing is
        // checked.
        QTest::mouseClick(l_pWizard->bNext, Qt::LeftButton);
        QTest::mouseClick(l_pWizard->bFinish, Qt::LeftButton);
        if (l_pWizard->isVisible()) {
            // If Finish kept the dialog open, the trigger below would never return; closing it
            // lets the checks fail instead.
            l_pWizard->reject();
        }
    });
    l_pTimer->start();
    l_pAction->trigger();
    EXPECT_TRUE(l_bSeen);
    EXPECT_TRUE(WorkFileExists("at_001.nss"));
    EXPECT_TRUE(m_pFrame->IsModified());

    // Without a module nothing opens and nothing is written anywhere.
    m_pModule.reset();
    ASSERT_TRUE(GetWorkFolderPath().IsEmpty());
    l_pAction->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Goes round the main window's action and finishes a wizard directly, which must fail too.
    W l_direct(nullptr);
    l_direct.SetScriptKind(1);
    l_direct.actNextStep->trigger();
    EXPECT_FALSE(l_direct.actFinishExecute());
    // The two attempts without a module raise one box between them.
    EXPECT_EQ(m_prompter.Prompts().size(), 1u);
}

// ---- Condition pages through their controls ----

TEST_F(ScriptWizardTest, ConditionScriptClassGridRules)
{
    W& w = Open(0);
    Click(w.xbCondOptions_Class);
    Click(w.bNext);
    ASSERT_EQ(w.CurrentPage(), W::tsCondClassPage);
    // "Any" at any level is refused.
    w.cbCondClass_Classes->setCurrentIndex(w.cbCondClass_Classes->findText(QStringLiteral("Any")));
    // The level choice still stands at any level, and "Any" class with any level would be no
    // condition at all.
    Click(w.bCondClass_Add);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(m_prompter.Texts()[0].contains(QStringLiteral("#66727")));
    // The pages can be collected at any moment, so the grid is checked without finishing the
    // wizard.
    EXPECT_EQ(w.CollectConditionPages().classRows.size(), 0u);
    // Three classes and "Any" at level 5: no question.
    for (const char* l_pClass : {"#316", "#340", "#300"}) {
        w.cbCondClass_Classes->setCurrentIndex(w.cbCondClass_Classes->findText(QString::fromLatin1(l_pClass)));
        Click(w.bCondClass_Add);
    }
    Click(w.rbCondClass_Specific);
    w.udCondClass_Level->setValue(5);
    w.cbCondClass_Classes->setCurrentIndex(w.cbCondClass_Classes->findText(QStringLiteral("Any")));
    Click(w.bCondClass_Add);
    Grab(w, "scriptwizard_class");
    // The grid holds four rows, but the "Any" row is not a class and does not count towards the
    // limit of three.
    Click(w.rbCondClass_AllowOnly);
    EXPECT_EQ(m_prompter.Prompts().size(), 1u);
    // Four classes: the question, and Yes keeps three.
    Click(w.rbCondClass_AllowAny);
    // Row 0 is the heading and rows 1 to 3 are the classes, so row 4 is the "Any" row.
    w.sgCondClass_All->setCurrentCell(4, 0);
    Click(w.bCondClass_Remove);
    w.cbCondClass_Classes->setCurrentIndex(w.cbCondClass_Classes->findText(QStringLiteral("#328")));
    Click(w.bCondClass_Add);
    // A class in the grid is no longer offered in the box. The count is taken after the fourth was
    // added, so one more must be offered once it is removed.
    const int l_nOffered = w.cbCondClass_Classes->count();
    // Must be queued before the click, because the question is raised while the button is handled.
    m_prompter.Answer(Answer::kYes);
    Click(w.rbCondClass_AllowOnly);
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_TRUE(m_prompter.Texts()[1].contains(QStringLiteral("#66722")));
    const auto l_pages = w.CollectConditionPages();
    ASSERT_EQ(l_pages.classRows.size(), 3u);
    EXPECT_EQ(l_pages.classRows[0].constant, "CLASS_TYPE_FIGHTER");
    // The classes were added before a level was chosen, so they keep -1, any level, although the
    // level box now says 5.
    EXPECT_EQ(l_pages.classRows[2].level, -1);
    EXPECT_EQ(l_pages.classRows[2].constant, "CLASS_TYPE_BARBARIAN");
    EXPECT_EQ(w.cbCondClass_Classes->count(), l_nOffered + 1);
    EXPECT_GE(w.cbCondClass_Classes->findText(QStringLiteral("#328")), 0);
}

TEST_F(ScriptWizardTest, ConditionScriptListsFromTheTablesAndDuplicateTagsRefused)
{
    W& w = Open(0);
    for (QCheckBox* l_pBox : {w.xbCondOptions_Gender, w.xbCondOptions_Race, w.xbCondOptions_Feats, w.xbCondOptions_Item,
                              w.xbCondOptions_SkillCheck}) {
        Click(l_pBox);
    }
    Click(w.bNext);
    ASSERT_EQ(w.CurrentPage(), W::tsCondGenderPage);
    // One gender selected gives the single != test that is checked at the end.
    Select(w.lbCondGender, {"#64772"});
    Click(w.bNext);
    ASSERT_EQ(w.CurrentPage(), W::tsCondRacePage);
    // The module's own human has no constant and is not offered; the goblin and the two beasts
    // are no player races.
    EXPECT_EQ(w.lbCondRace_Player_Reject->count(), 7);
    EXPECT_EQ(w.lbCondRace_Other_Reject->count(), 3);
    // One race accepted in all also gives a single != test, as with the gender.
    Select(w.lbCondRace_Player_Reject, {"#406"});
    Click(w.bCondRace_Player_ToAccept);
    Grab(w, "scriptwizard_race");
    Click(w.bNext);
    ASSERT_EQ(w.CurrentPage(), W::tsCondFeatsPage);
    // The unused feat rows have neither a name nor a constant; the feats of the expansions are
    // not offered.
    EXPECT_EQ(w.lbCondFeats_All->count(), 33);
    Select(w.lbCondFeats_All, {"#103"});
    Click(w.bCondFeats_ToRequired);
    Click(w.bNext);
    // The page for the skill check comes before the item page, although the script writes the item
    // section before the skill check.
    ASSERT_EQ(w.CurrentPage(), W::tsCondSkillCheckPage);
    w.lbCondSkillcheck_All->setCurrentRow(0);
    Click(w.rbCondSkillCheck_Medium);
    Click(w.bCondSkillCheck_Add);
    Click(w.bNext);
    ASSERT_EQ(w.CurrentPage(), W::tsCondItemPage);
    Type(w.eCondItem_Tag, QStringLiteral("sword"));
    Click(w.bCondItem_Add);
    // Tags that differ only in case count as the same, so the list stays at one entry.
    Type(w.eCondItem_Tag, QStringLiteral("Sword"));
    Click(w.bCondItem_Add);
    // The quote and the blank are dropped while typing, so they cannot reach the string in the
    // script.
    Type(w.eCondItem_Tag, QStringLiteral("a\"b c"));
    EXPECT_EQ(w.eCondItem_Tag->text(), QStringLiteral("abc"));
    EXPECT_EQ(w.lbCondItem->count(), 1);
    Grab(w, "scriptwizard_item");
    ToDone(w);
    Click(w.bFinish);
    // The wizard keeps its text with bare LF line ends; the CR LF form appears in the file.
    const std::string l_sScript = w.GetScript();
    EXPECT_NE(l_sScript.find("\tif(GetGender(GetPCSpeaker()) != GENDER_FEMALE)\n"), std::string::npos);
    EXPECT_NE(l_sScript.find("\tif(GetRacialType(GetPCSpeaker()) != RACIAL_TYPE_ELF)\n"), std::string::npos);
    EXPECT_NE(l_sScript.find("GetHasFeat(FEAT_DODGE, "), std::string::npos);
    EXPECT_NE(l_sScript.find("AutoDC(DC_MEDIUM, SKILL_ANIMAL_EMPATHY, GetPCSpeaker())"), std::string::npos);
    EXPECT_EQ(w.LastCompileResult(), 0) << l_sScript;
}

TEST_F(ScriptWizardTest, ConditionScriptLocalVariablesFromThePage)
{
    W& w = Open(0);
    Click(w.xbCondOptions_LocalVariable);
    Click(w.bNext);
    ASSERT_EQ(w.CurrentPage(), W::tsCondLocalPage);
    w.cbCondLocal_LHandType->setCurrentIndex(w.cbCondLocal_LHandType->findData(2));
    // The handler is called by hand after the choice was set from code, so the operators fit the
    // type before they are counted.
    w.cbCondLocal_LHandTypeChange();
    // Strings offer equality only.
    EXPECT_EQ(w.cbCondLocal_Operator->count(), 1);
    Type(w.eCondLocal_LHand, QStringLiteral("sQuest"));
    Type(w.eCondLocal_RHand, QStringLiteral("abc"));
    Click(w.bCondLocal_Add);
    // A name must not begin with a digit. The entry is refused with message 10523 and the list
    // keeps its one line.
    Type(w.eCondLocal_LHand, QStringLiteral("2nd"));
    Click(w.bCondLocal_Add);
    EXPECT_TRUE(m_prompter.Texts().back().contains(QStringLiteral("#10523")));
    ASSERT_EQ(w.lbCondLocal->count(), 1);
    // The list shows the bare comparison; the script builder wraps it in "if(!( ... ))".
    EXPECT_EQ(w.lbCondLocal->item(0)->text(), QStringLiteral("GetLocalString(GetPCSpeaker(), \"sQuest\") == \"abc\""));
}

// ---- Action pages through their controls ----

TEST_F(ScriptWizardTest, ActionScriptPagesThroughTheirControls)
{
    W& w = Open(1);
    for (QCheckBox* l_pBox :
         {w.xbActionOptions_Rewards, w.xbActionOptions_Take, w.xbActionOptions_Variables, w.xbActionOptions_Actions}) {
        Click(l_pBox);
    }
    Click(w.bNext);
    ASSERT_EQ(w.CurrentPage(), W::tsActionRewardPage);
    Type(w.eActionRewards_Gold, QStringLiteral("1x2"));
    // The letter is dropped while typing, so the amount is 12, the number checked in the script
    // below.
    EXPECT_EQ(w.eActionRewards_Gold->text(), QStringLiteral("12"));
    Type(w.eActionRewards_Item, QStringLiteral("It_Sword!"));
    EXPECT_EQ(w.eActionRewards_Item->text(), QStringLiteral("it_sword"));
    Click(w.bActionRewards_Add);
    // Adding the same item again changes nothing; the list holds each resref once.
    Click(w.bActionRewards_Add);
    EXPECT_EQ(w.lbActionRewards->count(), 1);
    Grab(w, "scriptwizard_rewards");
    Click(w.bNext);
    ASSERT_EQ(w.CurrentPage(), W::tsActionTakePage);
    Type(w.eActionTake_Gold, QStringLiteral("50"));
    // Keeping the gold becomes the FALSE in the statement that takes it.
    Click(w.rbActionTake_GoldKeep);
    Click(w.bNext);
    ASSERT_EQ(w.CurrentPage(), W::tsActionLocalPage);
    // Entries are sorted; a case-only duplicate and a string that could end its literal are refused.
    Type(w.eActionLocal_Name, QStringLiteral("nZeta"));
    Type(w.eActionLocal_Value, QStringLiteral("1"));
    Click(w.bActionLocal_Add);
    // The value field still holds 1; only the name is typed again, in capitals.
    Type(w.eActionLocal_Name, QStringLiteral("NZETA"));
    Click(w.bActionLocal_Add);
    Type(w.eActionLocal_Name, QStringLiteral("nAlpha"));
    Type(w.eActionLocal_Value, QStringLiteral("2"));
    Click(w.bActionLocal_Add);
    w.cbActionLocal_LHandType->setCurrentIndex(w.cbActionLocal_LHandType->findData(2));
    w.cbActionLocal_LHandTypeChange();
    Type(w.eActionLocal_Name, QStringLiteral("sLine"));
    // Set directly, because a line break cannot be typed into the field as text.
    w.eActionLocal_Value->setText(QStringLiteral("say \"hi\"\nthen"));
    Click(w.bActionLocal_Add);
    EXPECT_TRUE(m_prompter.Texts().back().contains(QStringLiteral("#10524")));
    ASSERT_EQ(w.lbActionLocal->count(), 2);
    // nAlpha was added after nZeta but stands first, as the list is kept in order.
    EXPECT_TRUE(w.lbActionLocal->item(0)->text().contains(QStringLiteral("nAlpha")));
    Grab(w, "scriptwizard_locals");
    Click(w.bNext);
    ASSERT_EQ(w.CurrentPage(), W::tsActionActionsPage);
    Click(w.rbActionActions_Attack);
    // Choosing the attack fixes the faction step at its lowest setting and locks the slider; the
    // store tag belongs to another action.
    EXPECT_EQ(w.tbActionActions_ModFaction->value(), -10);
    EXPECT_FALSE(w.tbActionActions_ModFaction->isEnabled());
    EXPECT_FALSE(w.eActionActions_StoreTag->isEnabled());
    Click(w.rbActionActions_NoAction);
    EXPECT_TRUE(w.tbActionActions_ModFaction->isEnabled());
    w.tbActionActions_ModFaction->setFocus();
    for (int l_n = 0; l_n < 3; ++l_n) {
        QTest::keyClick(w.tbActionActions_ModFaction, Qt::Key_Right);
    }
    // Going back to no action has put the slider at 0. Three steps to the right make 3, shown as
    // 30 because one step is worth ten.
    EXPECT_EQ(w.eActionActions_ModFaction->text(), QStringLiteral("30"));
    Grab(w, "scriptwizard_actions");
    ToDone(w);
    Click(w.bFinish);
    const std::string l_sScript = w.GetScript();
    EXPECT_NE(l_sScript.find("\tGiveGoldToCreature(GetPCSpeaker(), 12);\n"), std::string::npos);
    EXPECT_NE(l_sScript.find("\tTakeGoldFromCreature(50, GetPCSpeaker(), FALSE);\n"), std::string::npos);
    // The sorted order of the list carries over to the script.
    EXPECT_LT(l_sScript.find("nAlpha"), l_sScript.find("nZeta"));
    EXPECT_NE(l_sScript.find("\tAdjustReputation(GetPCSpeaker(), OBJECT_SELF, 30);\n"), std::string::npos);
    EXPECT_EQ(w.LastCompileResult(), 0) << l_sScript;
    EXPECT_TRUE(WorkFileExists("at_001.ncs"));
}

// The "..." button picks the reward's resref among the item blueprints of the palettes.
TEST_F(ScriptWizardTest, ActionScriptRewardItemFromTheBlueprintSelection)
{
    using qdv::test::BuildPalette;
    using qdv::test::PaletteBlueprint;
    using qdv::test::PaletteCategory;
    // Both palette files must be in place before the palettes are loaded. The standard one holds
    // the sword, the custom one a category without blueprints.
    ASSERT_TRUE(WriteWorkFile("itempalstd.itp",
                              BuildPalette({PaletteCategory(1, "Weapons", {PaletteBlueprint("std_sword", "Sword")})})));
    ASSERT_TRUE(WriteWorkFile("itempalcus.itp", BuildPalette({PaletteCategory(1, "Weapons")})));
    // The selection dialog takes its trees from the main window's palettes, so they are created
    // before the wizard asks.
    m_pFrame->fraPalettes = new TfraMainPalette(m_pFrame.get());
    m_pFrame->fraPalettes->LoadPalettes();
    W& w = Open(1);
    Click(w.xbActionOptions_Rewards);
    Click(w.bNext);
    bool l_bSeen = false;
    // The button opens a modal dialog, so a timer operates it in the same way as in the main
    // window test.
    auto* l_pTimer = new QTimer();
    l_pTimer->setInterval(5);
    auto l_nTries = std::make_shared<int>(0);
    QObject::connect(l_pTimer, &QTimer::timeout, [&, l_pTimer, l_nTries] {
        auto* l_pSelection = dynamic_cast<TdlgResourceSelection*>(QApplication::activeModalWidget());
        if (l_pSelection == nullptr) {
            if (++*l_nTries > 400) {
                ADD_FAILURE() << "no blueprint selection was shown";
                l_pTimer->deleteLater();
            }
            return;
        }
        l_pTimer->stop();
        l_pTimer->deleteLater();
        l_bSeen = true;
        // The dialog must show item blueprints, type 2025, and hide its top panel.
        EXPECT_EQ(l_pSelection->GetShownResType(), 2025);
        EXPECT_FALSE(l_pSelection->pTop->isVisible());
        QTreeWidget* l_pTree = l_pSelection->GetActiveTree();
        for (QTreeWidgetItemIterator l_it(l_pTree); *l_it != nullptr; ++l_it) {
            // Category nodes are passed over before a resref is read, as only blueprints carry
            // one.
            if (IsPaletteBlueprint(*l_it) && GetPaletteNodeResRef(*l_it) == CResRef("std_sword")) {
                l_pTree->setCurrentItem(*l_it);
            }
        }
        // OK is enabled once a blueprint is current. If the sword was not found, the dialog is
        // dismissed so that the click below returns and the checks can fail.
        if (l_pSelection->bOK->isEnabled()) {
            QTest::mouseClick(l_pSelection->bOK, Qt::LeftButton);
        } else {
            l_pSelection->reject();
        }
    });
    l_pTimer->start();
    Click(w.bActionRewards_Items);
    EXPECT_TRUE(l_bSeen);
    // The chosen resref lands in the edit field but not yet in the list; Add becomes available for
    // that.
    EXPECT_EQ(w.eActionRewards_Item->text(), QStringLiteral("std_sword"));
    EXPECT_TRUE(w.bActionRewards_Add->isEnabled());
}

}  // namespace
