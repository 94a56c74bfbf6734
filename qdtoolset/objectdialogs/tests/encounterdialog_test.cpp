/*
 * Drives the encounter sheet and its creature list through real clicks and key presses and checks
 * what ends up in the widgets, the blueprint file and the placed encounters. Tests of the sheet
 * first change the blueprint on disk, then open the sheet, press OK and load the file again, so
 * both loading and saving are covered. The order matters, since the sheet reads the blueprint when
 * it is made. The creature list tests use the frame alone over a list they own, and must call
 * ShowCreatures after changing that list directly.
 */
#include "qdtoolset/encounterdialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <memory>
#include <string>

#include "demofiles.h"
#include "qdtoolset/encountercreaturelist.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qtext.h"
#include "sheetfixture.h"

namespace encounterdialog_test {

// Replaces the text by key presses and ends with Return, so the edit reports a finished input and
// the sheet applies its limits. Calling setText would not emit editingFinished, and the limits
// would go untested.
void Type(QLineEdit* a_pEdit, const char* a_pText)
{
    a_pEdit->setFocus();
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, QString::fromLatin1(a_pText));
    QTest::keyClick(a_pEdit, Qt::Key_Return);
}

// Makes a list entry in memory without a blueprint file behind it. The caller owns it until
// Insert() hands it to a list.
std::unique_ptr<TQDEncounterCreature> Entry(const char* a_pResRef, const char* a_pName, float a_fRating)
{
    auto l_pEntry = std::make_unique<TQDEncounterCreature>();
    l_pEntry->ResRef = CResRef(a_pResRef);
    l_pEntry->m_sName = CTavString(a_pName);
    l_pEntry->CR = a_fRating;
    l_pEntry->m_bResolved = 1;
    return l_pEntry;
}

// The encounter sheet over a copy of the demo module's cellar rats, its rat and cellar, with a
// difficulty table of five rows.
class EncounterDialog : public qdv::test::SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        // The value differs from the row number in each row: row 3 has the value 6. A test can
        // therefore tell whether the index or the value was written.
        ASSERT_TRUE(WriteWorkFile("encdifficulty.2da", "2DA V2.0\n\n   LABEL STRREF VALUE\n0  a  5100  -2\n"
                                                       "1  b  5101  0\n2  c  5102  2\n3  d  5103  6\n4  e  5104  9\n"));
        ASSERT_TRUE(WriteWorkFile("demo_rats.ute", qdv::test::DemoModuleGff("demo_rats.ute", "UTE ")));
        ASSERT_TRUE(WriteWorkFile("demo_rat.utc", qdv::test::DemoModuleGff("demo_rat.utc", "UTC ")));
        ASSERT_TRUE(WriteWorkFile("demo_cellar.git", qdv::test::DemoModuleGff("demo_cellar.git", "GIT ")));
        // The files above are found by name only after this scan.
        RescanWorkFolder();
    }
    // Loads the blueprint, lets the caller change it, and saves it over the same file. It has to
    // run before Open(), because an open sheet would not see the change.
    void WriteRats(const std::function<void(TQDEncounterTemplate&)>& a_change)
    {
        TQDEncounterTemplate l_rats;
        ASSERT_EQ(l_rats.Load(CTavString("demo_rats"), TdlgEncounterEdit::kResType), 1);
        l_rats.m_nPaletteID = 2;
        a_change(l_rats);
        ASSERT_NE(l_rats.Save(CTavString(m_install.Path(std::string(kWorkFolder) + "/demo_rats.ute").c_str())), 0);
        RescanWorkFolder();
    }
    // The dialog is shown because focus, key presses and the visibility checks need a visible
    // window.
    std::unique_ptr<TdlgEncounterEdit> Open(const char* a_pResRef = "demo_rats")
    {
        auto l_pDialog = std::make_unique<TdlgEncounterEdit>(nullptr, nullptr, false, nullptr, CResRef(a_pResRef));
        l_pDialog->show();
        return l_pDialog;
    }
    // Loads a fresh object from disk, so the checks don't depend on what the sheet still holds in
    // memory. EXPECT is used because an ASSERT can't leave a function that returns a value.
    std::unique_ptr<TQDEncounterTemplate> ReadBack()
    {
        RescanWorkFolder();
        auto l_pRead = std::make_unique<TQDEncounterTemplate>();
        EXPECT_EQ(l_pRead->Load(CTavString("demo_rats"), TdlgEncounterEdit::kResType), 1);
        return l_pRead;
    }
};

TEST_F(EncounterDialog, TheDifficultyRowIsShownAndItsValueWrittenEvenUnchanged)
{
    WriteRats([](TQDEncounterTemplate& r_rats) {
        // Index and value disagree on purpose of the check: row 3 stands for 6, not 1. OK is then
        // pressed without touching the list, and 6 must still be written.
        r_rats.DifficultyIndex = 3;
        r_rats.Difficulty = 1;
        r_rats.Faction = 1;
    });
    auto l_pDialog = Open();
    ASSERT_EQ(l_pDialog->cbDifficulty->count(), 5);
    EXPECT_EQ(l_pDialog->cbDifficulty->currentIndex(), 3);
    EXPECT_EQ(l_pDialog->cbDifficulty->currentText(), QStringLiteral("#5103"));
    EXPECT_EQ(l_pDialog->cbFaction->currentIndex(), 0);
    QTest::mouseClick(l_pDialog->bOK, Qt::LeftButton);
    // On failure the output lists the messages the sheet showed, which name the check that stopped
    // the save.
    ASSERT_EQ(l_pDialog->result(), QDialog::Accepted) << m_prompter.Texts().join(QStringLiteral(", ")).toStdString();
    const auto l_pRead = ReadBack();
    EXPECT_EQ(l_pRead->DifficultyIndex, 3);
    EXPECT_EQ(l_pRead->Difficulty, 6);
    EXPECT_EQ(l_pRead->Faction, 1u) << "combo index 0 is faction 1";
    ASSERT_EQ(l_pRead->m_lCreatures->size(), 1u);
    EXPECT_STREQ((*l_pRead->m_lCreatures)[0]->ResRef.GetResRefStr().CStr(), "demo_rat");
}

TEST_F(EncounterDialog, InfiniteRespawnShowsNoCountAndIsWrittenAsMinusOne)
{
    WriteRats([](TQDEncounterTemplate& r_rats) {
        r_rats.Respawns = -1;
        // Spawn option 0 together with reset enables the respawn controls. Otherwise the edit
        // would be disabled for another reason than the infinite box.
        r_rats.SpawnOption = 0;
        r_rats.m_bReset = 1;
    });
    auto l_pDialog = Open();
    // The stored -1 is not shown as a number: the edit has 0 and the checked box carries the
    // meaning, which the save turns back into -1.
    EXPECT_EQ(l_pDialog->eRespawns->text(), QStringLiteral("0"));
    EXPECT_TRUE(l_pDialog->xbRespawnInfinite->isChecked());
    EXPECT_TRUE(l_pDialog->xbRespawnInfinite->isEnabled());
    EXPECT_FALSE(l_pDialog->eRespawns->isEnabled());
    QTest::mouseClick(l_pDialog->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(ReadBack()->Respawns, -1);

    auto l_pAgain = Open();
    // The saved blueprint opens with the box checked, so one click clears it and must enable the
    // count and its up-down.
    l_pAgain->xbRespawnInfinite->click();
    EXPECT_TRUE(l_pAgain->eRespawns->isEnabled());
    EXPECT_TRUE(l_pAgain->udRespawns->isEnabled());
}

// The recommended count may not exceed the maximum. When an input breaks this, the field just
// changed keeps its value and the other one follows.
TEST_F(EncounterDialog, TheCreatureCountsStayWithinEightAndKeepMinimumBelowMaximum)
{
    auto l_pDialog = Open();
    Type(l_pDialog->eMaxCreatures, "12");
    EXPECT_EQ(l_pDialog->eMaxCreatures->text(), QStringLiteral("8"));
    Type(l_pDialog->eMaxCreatures, "4");
    // 9 is first cut to 8, which is above the maximum of 4, so the maximum is raised to 8 as well.
    Type(l_pDialog->eRecCreatures, "9");
    EXPECT_EQ(l_pDialog->eRecCreatures->text(), QStringLiteral("8"));
    EXPECT_EQ(l_pDialog->eMaxCreatures->text(), QStringLiteral("8"));
    // The other direction: lowering the maximum to 3 pulls the recommended count down from 8.
    Type(l_pDialog->eMaxCreatures, "3");
    EXPECT_EQ(l_pDialog->eRecCreatures->text(), QStringLiteral("3"));
    // The up-downs keep the same order.
    l_pDialog->udRecCreatures->setValue(5);
    EXPECT_EQ(l_pDialog->eMaxCreatures->text(), QStringLiteral("5"));
    TQDEncounter l_encounter;
    // Writes into a placed encounter instead of a file; both counts must arrive as last shown, 5
    // and 5.
    l_pDialog->SaveToEncounter(l_encounter);
    EXPECT_EQ(l_encounter.MaxCreatures, 5);
    EXPECT_EQ(l_encounter.RecCreatures, 5);
}

TEST_F(EncounterDialog, TheContinuousSpawnOptionDisablesEveryResetAndRespawnControl)
{
    WriteRats([](TQDEncounterTemplate& r_rats) {
        r_rats.SpawnOption = 1;
        // Reset is on, so the controls can be disabled only by the spawn option. After the switch
        // to option 0 they must come back without a further click.
        r_rats.m_bReset = 1;
    });
    auto l_pDialog = Open();
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{l_pDialog->xbReset, l_pDialog->eResetTime,
                                                               l_pDialog->udResetTime, l_pDialog->eRespawns,
                                                               l_pDialog->udRespawns, l_pDialog->xbRespawnInfinite}) {
        EXPECT_FALSE(l_pControl->isEnabled()) << l_pControl->objectName().toStdString();
    }
    l_pDialog->cbSpawnOption->setCurrentIndex(0);
    for (QWidget* l_pControl : std::initializer_list<QWidget*>{l_pDialog->xbReset, l_pDialog->eResetTime,
                                                               l_pDialog->eRespawns, l_pDialog->xbRespawnInfinite}) {
        EXPECT_TRUE(l_pControl->isEnabled()) << l_pControl->objectName().toStdString();
    }
    // Reset was on, so this click turns it off. The box itself must stay enabled, or reset could
    // not be turned on again.
    l_pDialog->xbReset->click();
    EXPECT_TRUE(l_pDialog->xbReset->isEnabled());
    EXPECT_FALSE(l_pDialog->eResetTime->isEnabled());
    EXPECT_FALSE(l_pDialog->eRespawns->isEnabled());
}

TEST_F(EncounterDialog, OKShowsEveryFailedCheckAndStaysOpen)
{
    auto l_pDialog = Open();
    // Removing acts on the current row, so the cell is selected first. The blueprint has one
    // creature, and the list is empty afterwards.
    l_pDialog->fraCreatureList->sgCreatureList->setCurrentCell(0, 0);
    QTest::mouseClick(l_pDialog->fraCreatureList->bRemoveCreature, Qt::LeftButton);
    ASSERT_TRUE(l_pDialog->CreatureList().empty());
    l_pDialog->eLocName->clear();
    QTest::mouseClick(l_pDialog->bOK, Qt::LeftButton);
    // One click on OK gives both messages in this order, so the checks don't stop at the first
    // failure.
    EXPECT_EQ(m_prompter.Texts(), (QStringList{QStringLiteral("#67135"), QStringLiteral("#67126")}));
    EXPECT_TRUE(l_pDialog->isVisible());
    EXPECT_NE(l_pDialog->result(), QDialog::Accepted);
}

TEST_F(EncounterDialog, AScriptSetWithoutAKeyLeavesThatEventAlone)
{
    auto l_pDialog = Open();
    // Set before the script set is loaded, so an event missing from the file would show up as a
    // cleared or replaced text.
    l_pDialog->cbEvents[3]->setEditText(QStringLiteral("beat_old"));
    const std::string l_sFile = m_install.Path("scriptset.ini");
    {
        // The inner scope closes the stream, so the text is on disk before the sheet reads the
        // file.
        std::ofstream l_out(l_sFile);
        l_out << "[ResRefs]\nOnEnter=rats_enter\nOnExit=rats_exit\n";
    }
    l_pDialog->LoadScriptSet(QString::fromStdString(l_sFile));
    EXPECT_EQ(l_pDialog->cbEvents[0]->currentText(), QStringLiteral("rats_enter"));
    EXPECT_EQ(l_pDialog->cbEvents[2]->currentText(), QStringLiteral("rats_exit"));
    EXPECT_EQ(l_pDialog->cbEvents[3]->currentText(), QStringLiteral("beat_old"));
}

TEST_F(EncounterDialog, UpdateInstancesCarriesTheBlueprintIntoThePlacedRats)
{
    // Declared before the dialog, which is given its address and is therefore destroyed first.
    TGITFile l_cellar;
    l_cellar.Load(CResRef("demo_cellar"));
    ASSERT_EQ(l_cellar.Encounters.size(), 1u);
    auto l_pDialog = Open();
    ASSERT_FALSE(l_pDialog->bUpdateInstancesInArea->isHidden());
    l_pDialog->SetAreaFile(&l_cellar);
    Type(l_pDialog->eMaxCreatures, "6");
    // Two questions come up during the update, and no answers left over afterwards show that both
    // were asked. The maximum of 6 is carried into the placed encounter even though each is
    // answered with no.
    m_prompter.Answer(qdv::forms::Answer::kNo);
    m_prompter.Answer(qdv::forms::Answer::kNo);
    l_pDialog->bUpdateInstancesInArea->click();
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
    EXPECT_TRUE(l_pDialog->InstancesUpdated());
    EXPECT_EQ(l_cellar.Encounters[0]->MaxCreatures, 6);
}

// The creature list frame alone, over a list of its own.
class EncounterCreatureList : public EncounterDialog {
protected:
    void SetUp() override
    {
        EncounterDialog::SetUp();
        m_pFrame = std::make_unique<TfraEncounterCreatureList>(nullptr);
        // The frame works on the test's own list through this pointer, so a click in the grid can
        // be checked directly in m_list.
        m_pFrame->SetCreatureList(&m_list);
        m_pFrame->show();
    }
    void TearDown() override
    {
        m_pFrame.reset();
        EncounterDialog::TearDown();
    }
    // A cell without an item gives an empty string, so the result has one entry for each row and
    // positions still match.
    QStringList Column(int a_nColumn) const
    {
        QStringList l_texts;
        for (int r = 0; r < m_pFrame->sgCreatureList->rowCount(); ++r) {
            const QTableWidgetItem* l_pItem = m_pFrame->sgCreatureList->item(r, a_nColumn);
            l_texts << (l_pItem != nullptr ? l_pItem->text() : QString());
        }
        return l_texts;
    }
    void Insert(std::unique_ptr<TQDEncounterCreature> a_pEntry) { InsertEncounterCreature(a_pEntry, m_list); }
    void ClickFlag(int a_nRow)
    {
        QTableWidget* l_pGrid = m_pFrame->sgCreatureList;
        // The flag is in column 4. Its rectangle is in viewport coordinates, which is why the
        // click goes to the viewport and not to the table widget.
        const QRect l_cell = l_pGrid->visualRect(l_pGrid->model()->index(a_nRow, 4));
        QTest::mouseClick(l_pGrid->viewport(), Qt::LeftButton, {}, l_cell.center());
    }
    // Declared before the frame so that it outlives the frame that points to it.
    TQDEncounterCreatureList m_list;
    std::unique_ptr<TfraEncounterCreatureList> m_pFrame;
};

// The entries go in out of order. Ratings below 1 show as "0.250", others as "2". Of the three at
// 0.5, "bat" and "Bat" are equal without case, so the resref decides: c_a comes before c_b
// although it was inserted later.
TEST_F(EncounterCreatureList, RatingsSortAndShowWithThreeDecimalsBelowOne)
{
    Insert(Entry("c_quarter", "Quarter", 0.25f));
    Insert(Entry("c_two", "Two", 2.0f));
    Insert(Entry("c_half", "Half", 0.5f));
    Insert(Entry("c_b", "bat", 0.5f));
    Insert(Entry("c_a", "Bat", 0.5f));
    m_pFrame->ShowCreatures(&m_list);
    EXPECT_EQ(Column(0), (QStringList{"0.250", "0.500", "0.500", "0.500", "2"}));
    EXPECT_EQ(Column(1), (QStringList{"Quarter", "Bat", "bat", "Half", "Two"})) << "names without case, then resref";
    EXPECT_EQ(Column(3), (QStringList{"c_quarter", "c_a", "c_b", "c_half", "c_two"}));
}

TEST_F(EncounterCreatureList, TheSameBlueprintTwiceIsListedOnce)
{
    auto* l_pNode = new QTreeWidgetItem(QStringList{QStringLiteral("Cellar Rat")});
    SetPaletteBlueprintData(l_pNode, 2027, CResRef("demo_rat"));
    // The tree takes ownership of the item, so the test doesn't delete it.
    m_pFrame->tvStandardCreatures->addTopLevelItem(l_pNode);
    m_pFrame->tvStandardCreatures->setCurrentItem(l_pNode);
    QTest::mouseClick(m_pFrame->bAddCreature, Qt::LeftButton);
    QTest::mouseClick(m_pFrame->bAddCreature, Qt::LeftButton);
    ASSERT_EQ(m_list.size(), 1u);
    EXPECT_EQ(Column(1), QStringList{QStringLiteral("Cellar Rat")});
    EXPECT_EQ(Column(2), QStringList{QStringLiteral("demo_rat")});
    // A category node adds nothing.
    auto* l_pCategory = new QTreeWidgetItem(QStringList{QStringLiteral("Animals")});
    m_pFrame->tvStandardCreatures->addTopLevelItem(l_pCategory);
    m_pFrame->tvStandardCreatures->setCurrentItem(l_pCategory);
    // This node was given no blueprint data, so there is nothing to add and the list keeps its one
    // entry.
    QTest::mouseClick(m_pFrame->bAddCreature, Qt::LeftButton);
    EXPECT_EQ(m_list.size(), 1u);
}

TEST_F(EncounterCreatureList, TwoClicksOnTheSingleSpawnCellRestoreTheFlag)
{
    Insert(Entry("c_a", "A", 1.0f));
    Insert(Entry("c_b", "B", 2.0f));
    m_pFrame->ShowCreatures(&m_list);
    ClickFlag(1);
    EXPECT_EQ(m_list[1]->SingleSpawn, 1);
    EXPECT_EQ(m_list[0]->SingleSpawn, 0);
    EXPECT_EQ(m_pFrame->sgCreatureList->item(1, 4)->checkState(), Qt::Checked);
    // Each click must change the flag once, both in the entry and in the shown check mark. If the
    // item and the frame both toggled it, one click would cancel itself out.
    ClickFlag(1);
    EXPECT_EQ(m_list[1]->SingleSpawn, 0);
    EXPECT_EQ(m_pFrame->sgCreatureList->item(1, 4)->checkState(), Qt::Unchecked);
}

TEST_F(EncounterCreatureList, RemovingActsOnlyOnARowThatHoldsAnEntry)
{
    ASSERT_EQ(m_pFrame->sgCreatureList->rowCount(), 1) << "an empty list shows one empty row";
    // The empty row can be selected but has no entry behind it, so neither the button nor the
    // Delete key may index into the list.
    m_pFrame->sgCreatureList->setCurrentCell(0, 0);
    QTest::mouseClick(m_pFrame->bRemoveCreature, Qt::LeftButton);
    QTest::keyClick(m_pFrame->sgCreatureList, Qt::Key_Delete);
    EXPECT_TRUE(m_list.empty());

    Insert(Entry("c_a", "A", 1.0f));
    Insert(Entry("c_b", "B", 2.0f));
    m_pFrame->ShowCreatures(&m_list);
    m_pFrame->sgCreatureList->setCurrentCell(0, 1);
    QTest::keyClick(m_pFrame->sgCreatureList, Qt::Key_Delete);
    ASSERT_EQ(m_list.size(), 1u);
    EXPECT_STREQ(m_list[0]->ResRef.GetResRefStr().CStr(), "c_b");
    // The grid is rebuilt after the removal: the second entry has moved up and no empty row is
    // left behind.
    EXPECT_EQ(Column(3), QStringList{QStringLiteral("c_b")});
}

TEST_F(EncounterCreatureList, ThePalettePagesShowTheirOwnEditCommands)
{
    // The standard palette is in front at first, where a creature can only be edited as a copy.
    // The custom page swaps the two commands.
    EXPECT_FALSE(m_pFrame->actEditCreature->isVisible());
    EXPECT_TRUE(m_pFrame->actEditCopy->isVisible());
    m_pFrame->pcCreaturePalettes->setCurrentWidget(m_pFrame->tsCustomPalette);
    EXPECT_TRUE(m_pFrame->actEditCreature->isVisible());
    EXPECT_FALSE(m_pFrame->actEditCopy->isVisible());
    int l_nChanges = 0;
    // Starts at -1, a count the callback can't report, so a callback that never ran would be
    // noticed.
    int32_t l_nCount = -1;
    m_pFrame->SetOnChange(
        [&](void* a_pData, int32_t a_nCount, TfraEncounterCreatureList* a_pFrame) {
            EXPECT_EQ(a_pData, &l_nChanges);
            EXPECT_EQ(a_pFrame, m_pFrame.get());
            ++l_nChanges;
            l_nCount = a_nCount;
        },
        &l_nChanges);
    Insert(Entry("c_a", "A", 1.0f));
    m_pFrame->ShowCreatures(&m_list);
    // Insert() changes the list without telling the frame, so the single report comes from
    // ShowCreatures.
    EXPECT_EQ(l_nChanges, 1);
    EXPECT_EQ(l_nCount, 1);
}

}  // namespace encounterdialog_test
