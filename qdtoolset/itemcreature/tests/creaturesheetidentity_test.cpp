// The creature sheet's derived saves and skill grid, its body part combos and their OK check, the
// identity and corpse fields, the script sets and the level-up wizard on a copy.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "creaturesheetfixture.h"
#include "qddemobuild/rulesinstall.h"
#include "qdtoolset/creaturelevelupwizard.h"
#include "qdtoolset/propertyset.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/uniquetags.h"

namespace qdv::test {
namespace {

// Enters a value as a user leaving the field would. QLineEdit::setText does not emit
// editingFinished, so without the explicit signal a handler that waits for it would not run and
// the derived fields would keep their old values.
void Type(QLineEdit* a_pEdit, const QString& a_sText)
{
    a_pEdit->setText(a_sText);
    Q_EMIT a_pEdit->editingFinished();
}

// ---- Saves and skills ----

class CreatureSaves : public CreatureSheetFixture {
protected:
    // A human bard of level 1 (base saves 0, 0, 2) with every ability 10.
    std::unique_ptr<TdlgCreatureEdit> Bard(uint8_t a_nRace = 0)
    {
        TQDCreatureTemplate l_blueprint;
        FillGoblin(l_blueprint);
        // FillGoblin's values are overwritten field by field, so the expected numbers in the tests
        // depend only on the race, abilities and class set here.
        l_blueprint.Race = a_nRace;
        // An ability of 10 has modifier 0, so each total starts equal to its base save and any
        // later difference comes from the test's own edits.
        l_blueprint.Str = l_blueprint.Dex = l_blueprint.Con = l_blueprint.Int = l_blueprint.Wis = l_blueprint.Cha = 10;
        l_blueprint.GetClass(0).m_nClassId = 1;
        EXPECT_TRUE(SaveBlueprint("bard", l_blueprint));
        return BlueprintSheet("bard");
    }
};

TEST_F(CreatureSaves, ANegativeTotalShowsZeroAndEachSaveFollowsItsAbility)
{
    auto l_pSheet = Bard();
    EXPECT_EQ(l_pSheet->eSaveBase[0]->text(), QStringLiteral("0"));
    Type(l_pSheet->eAbility[2], QStringLiteral("3"));  // Constitution 3: modifier -4
    // Base 0 plus modifier -4 is -4, and the total field floors it at 0.
    EXPECT_EQ(l_pSheet->eSaveTotal[0]->text(), QStringLiteral("0"));
    Type(l_pSheet->eAbility[1], QStringLiteral("14"));  // Dexterity: Reflex
    // Dexterity 14 gives +2 on a base of 0. Only index 1 may react, as the save totals run
    // Fortitude, Reflex, Will while the abilities behind them are 2, 1 and 4.
    EXPECT_EQ(l_pSheet->eSaveTotal[1]->text(), QStringLiteral("2"));
    Type(l_pSheet->eAbility[4], QStringLiteral("12"));  // Wisdom: Will, base 2
    // Base 2 plus the +1 of Wisdom 12.
    EXPECT_EQ(l_pSheet->eSaveTotal[2]->text(), QStringLiteral("3"));
    // The bonus is added on top of base and modifier: 2 + 1 + 2 = 5.
    Type(l_pSheet->eSaveBonus[2], QStringLiteral("2"));
    EXPECT_EQ(l_pSheet->eSaveTotal[2]->text(), QStringLiteral("5"));
    // The first save is read again because the edits to the other two must not have disturbed it.
    EXPECT_EQ(l_pSheet->eSaveTotal[0]->text(), QStringLiteral("0"));
}

TEST_F(CreatureSaves, ARacialAdjustmentChangesTheModifierShownAndTheTotals)
{
    auto l_pSheet = Bard();
    // With no racial adjustment, Constitution 12 gives +1, which is the baseline that the change
    // of race is measured against.
    Type(l_pSheet->eAbility[2], QStringLiteral("12"));
    EXPECT_EQ(l_pSheet->eRacialMod[2]->text(), QStringLiteral("0"));
    EXPECT_EQ(l_pSheet->eSaveTotal[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(l_pSheet->eSaveTotal[1]->text(), QStringLiteral("0"));
    // The goblin: dexterity -2, constitution +2.
    l_pSheet->cbRace->setCurrentIndex(l_pSheet->cbRace->findData(1));
    EXPECT_EQ(l_pSheet->eRacialMod[2]->text(), QStringLiteral("2"));
    EXPECT_EQ(l_pSheet->eRacialMod[1]->text(), QStringLiteral("-2"));
    // Constitution 12 with the goblin's +2 counts as 14, so the modifier rises from 1 to 2 and the
    // total with it.
    EXPECT_EQ(l_pSheet->eSaveTotal[0]->text(), QStringLiteral("2"));
    // Dexterity 10 with -2 counts as 8, modifier -1. The total alone could not show that the
    // adjustment arrived, which is why the adjustment field is checked as well.
    EXPECT_EQ(l_pSheet->eSaveTotal[1]->text(), QStringLiteral("0")) << "-1 is shown as 0";
}

TEST_F(CreatureSaves, AClearedClassComboLeavesNoClassAndNoLevelInTheRecord)
{
    auto l_pSheet = Bard();
    // The class combo's item data is the class id plus one: 5 selects class id 4, and 0 is left
    // free for "no class", which the record holds as -1.
    l_pSheet->cbClass[1]->setCurrentIndex(l_pSheet->cbClass[1]->findData(5));  // the rogue
    Type(l_pSheet->eClassLevel[1], QStringLiteral("2"));
    // The capture copies the combos and level fields into SavingThrowWork, so it has to be called
    // again after each change before the record is read.
    l_pSheet->CaptureClassLevels();
    EXPECT_EQ(l_pSheet->SavingThrowWork.m_aClassId[1], 4);
    EXPECT_EQ(l_pSheet->SavingThrowWork.m_aClassLevel[1], 2);
    l_pSheet->cbClass[1]->setCurrentIndex(l_pSheet->cbClass[1]->findData(0));
    l_pSheet->CaptureClassLevels();
    EXPECT_EQ(l_pSheet->SavingThrowWork.m_aClassId[1], -1);
    // The level field was last typed as 2, but a slot without a class must not keep a level, so
    // the record gets 0.
    EXPECT_EQ(l_pSheet->SavingThrowWork.m_aClassLevel[1], 0);
    // Clearing slot 1 must leave the bard in slot 0 with its level.
    EXPECT_EQ(l_pSheet->SavingThrowWork.m_aClassId[0], 1);
    EXPECT_EQ(l_pSheet->SavingThrowWork.m_aClassLevel[0], 1);
}

TEST_F(CreatureSaves, OnlyTheRankColumnEntersEditModeAndTakesTwoDigits)
{
    auto l_pSheet = Bard();
    l_pSheet->show();
    l_pSheet->activateWindow();
    // Focus and key events reach an in-place editor reliably only in an active window, so the test
    // stops here if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(l_pSheet.get()));
    l_pSheet->pcProperties->setCurrentWidget(l_pSheet->tsSkills);
    QTableWidget* l_pGrid = l_pSheet->sgSkills;
    // Row 1 is edited below, and item() returns null for a row that does not exist.
    ASSERT_GE(l_pGrid->rowCount(), 2);
    // Opens the cell's in-place editor when the cell allows one, types into it and leaves it.
    const auto l_editing = [&](int a_nRow, int a_nColumn, const QString& a_sTyped = QStringLiteral("123"),
                               Qt::Key a_nLeaving = Qt::Key_Tab) {
        // editItem opens an editor only for an item whose flags allow editing, so the absence of
        // an editor is how a read-only cell is recognised.
        l_pGrid->editItem(l_pGrid->item(a_nRow, a_nColumn));
        QLineEdit* l_pEditor = nullptr;
        // The view makes its editors children of the viewport. One that was closed earlier may
        // still exist there, hidden and waiting for deletion, so only a visible one counts.
        for (QLineEdit* l_pChild : l_pGrid->viewport()->findChildren<QLineEdit*>()) {
            if (l_pChild->isVisible()) {
                l_pEditor = l_pChild;
            }
        }
        if (l_pEditor != nullptr) {
            l_pEditor->setFocus();
            // With the old text selected, the first key replaces it instead of adding to it.
            l_pEditor->selectAll();
            QTest::keyClicks(l_pEditor, a_sTyped);
            QTest::keyClick(l_pEditor, a_nLeaving);
        }
        return l_pEditor != nullptr;
    };
    EXPECT_FALSE(l_editing(0, 0));
    EXPECT_FALSE(l_pGrid->item(0, 0)->flags().testFlag(Qt::ItemIsSelectable));
    EXPECT_TRUE(l_editing(1, 1));
    // Of the typed "123" only two digits are taken, leaving "12".
    EXPECT_EQ(l_pGrid->item(1, 1)->text(), QStringLiteral("12"));
    // A grid row is not itself an index into SkillRanks. SkillRankRefs translates it, and the rank
    // has to land in the translated entry.
    EXPECT_EQ(l_pSheet->SkillRanks[static_cast<size_t>(l_pSheet->SkillRankRefs[1])], 12);
    EXPECT_FALSE(l_pSheet->sgSkillsSelectCell(1, 0));
    EXPECT_EQ(l_pSheet->SkillGridRow, 2);
    // Enter commits the cell as leaving it does, and leaves the sheet open.
    for (const Qt::Key l_nKey : {Qt::Key_Return, Qt::Key_Enter}) {
        // Each key types its own number, 5 then 9, so the second pass cannot succeed on text left
        // over from the first.
        const QString l_sTyped = l_nKey == Qt::Key_Return ? QStringLiteral("5") : QStringLiteral("9");
        ASSERT_TRUE(l_editing(1, 1, l_sTyped, l_nKey));
        // Qt's stock delegate commits on Return or Enter through a queued call, so the new text
        // appears only after events have been processed. An immediate comparison could still see
        // the old value.
        EXPECT_TRUE(QTest::qWaitFor([&] { return l_pGrid->item(1, 1)->text() == l_sTyped; }, 5000));
        EXPECT_EQ(l_pSheet->SkillRanks[static_cast<size_t>(l_pSheet->SkillRankRefs[1])], l_sTyped.toInt());
        // A dialog normally answers Enter by pressing its default button, so the key must be used
        // up by the cell editor.
        EXPECT_TRUE(l_pSheet->isVisible()) << "Enter in the cell is no OK";
    }
}

// ---- Body parts ----

class AppearanceParts : public CreatureSheetFixture {
protected:
    // A part-based human whose parts 8, 14, 15 and 18 (not on the page) hold 3, 4, 5 and 6.
    std::unique_ptr<TdlgCreatureEdit> PartBased(uint8_t a_nAppearance = 0)
    {
        TQDCreatureTemplate l_blueprint;
        FillGoblin(l_blueprint);
        l_blueprint.Race = 0;
        l_blueprint.SetAppearance(a_nAppearance);
        // The parts are filled only when the template has an array for them after SetAppearance.
        if (l_blueprint.m_pBodyParts != nullptr) {
            // Every part starts at 1 and the four without a combo get values of their own, so a
            // combo that writes to a wrong index or resets the array is noticed.
            std::fill(l_blueprint.m_pBodyParts.get(), l_blueprint.m_pBodyParts.get() + kCreatureBodyParts, 1);
            l_blueprint.m_pBodyParts[8] = 3;
            l_blueprint.m_pBodyParts[14] = 4;
            l_blueprint.m_pBodyParts[15] = 5;
            l_blueprint.m_pBodyParts[18] = 6;
        }
        EXPECT_TRUE(SaveBlueprint("body", l_blueprint));
        return BlueprintSheet("body");
    }
};

// Pairs a combo's Qt object name with the index in BodyParts that it must write.
struct PartCombo {
    const char* m_pCombo;
    int m_nIndex;
};

// GoogleTest finds this overload by the argument's type. Without it, a failing case would be
// described by the raw bytes of the struct, including a pointer value.
void PrintTo(const PartCombo& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pCombo;
}

// The fixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class AppearancePartsCombo : public AppearanceParts, public ::testing::WithParamInterface<PartCombo> {};

TEST_P(AppearancePartsCombo, TheComboSetsOnlyItsPart)
{
    auto l_pSheet = PartBased();
    // Confirms that the blueprint's parts reached the sheet. Without that, the comparison with the
    // earlier state would prove little.
    ASSERT_EQ(l_pSheet->BodyParts[8], 3);
    const std::array<uint8_t, kCreatureBodyParts> l_before = l_pSheet->BodyParts;
    // The combo is looked up by name at run time, so renaming the widget breaks this test and not
    // the build.
    auto* l_pCombo = l_pSheet->findChild<QComboBox*>(QString::fromLatin1(GetParam().m_pCombo));
    ASSERT_NE(l_pCombo, nullptr);
    // The item data 9 is what must be stored, not the text or the position. None of the prepared
    // parts holds 9, so the change always shows.
    l_pCombo->addItem(QStringLiteral("nine"), 9);
    l_pCombo->setCurrentIndex(l_pCombo->count() - 1);
    for (int i = 0; i < kCreatureBodyParts; ++i) {
        // The whole array is compared. For cbNeck, index 9 becomes 9 while index 8 stays 3 and its
        // other neighbour, 10, stays 1.
        EXPECT_EQ(l_pSheet->BodyParts[static_cast<size_t>(i)], i == GetParam().m_nIndex ? 9 : l_before[static_cast<size_t>(i)])
            << i;
    }
}

// The indices follow no single left and right rule: in each pair the right side has the lower
// index, except the thighs, where left is 4 and right is 5. Indices 8, 14, 15 and 18 have no row
// because they have no combo.
INSTANTIATE_TEST_SUITE_P(
    Combos, AppearancePartsCombo,
    ::testing::Values(PartCombo{"cbNeck", 9}, PartCombo{"cbTorso", 7}, PartCombo{"cbPelvis", 6},
                      PartCombo{"cbBicepRight", 12}, PartCombo{"cbBicepLeft", 13}, PartCombo{"cbForearmRight", 10},
                      PartCombo{"cbForearmLeft", 11}, PartCombo{"cbHandRight", 16}, PartCombo{"cbHandLeft", 17},
                      PartCombo{"cbThighLeft", 4}, PartCombo{"cbThighRight", 5}, PartCombo{"cbShinLeft", 3},
                      PartCombo{"cbShinRight", 2}, PartCombo{"cbFootLeft", 1}, PartCombo{"cbFootRight", 0}),
    [](const ::testing::TestParamInfo<PartCombo>& a_info) { return std::string(a_info.param.m_pCombo); });

TEST_F(AppearanceParts, TheHeadComboSetsTheHeadAlone)
{
    auto l_pSheet = PartBased();
    const std::array<uint8_t, kCreatureBodyParts> l_before = l_pSheet->BodyParts;
    l_pSheet->cbHead->addItem(QStringLiteral("seven"), 7);
    l_pSheet->cbHead->setCurrentIndex(l_pSheet->cbHead->count() - 1);
    EXPECT_EQ(l_pSheet->Head, 7);
    // The head is a field of its own outside BodyParts, so choosing one must leave the array as it
    // was.
    EXPECT_EQ(l_pSheet->BodyParts, l_before);
}

// One body for the check: an appearance row and at most one part that is present. The value 19
// lies one past the last part index and stands for the separate Head field.
struct PartsCheck {
    const char* m_pName;
    uint16_t m_nAppearance;
    int m_nPart;  // -1: none, 19: the head
    bool m_bPasses;
};

void PrintTo(const PartsCheck& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class AppearancePartsCheck : public AppearanceParts, public ::testing::WithParamInterface<PartsCheck> {};

TEST_P(AppearancePartsCheck, OnlyAPartBasedBodyWithoutAnyPartIsRefused)
{
    const PartsCheck& r_case = GetParam();
    auto l_pSheet = PartBased();
    l_pSheet->Appearance = r_case.m_nAppearance;
    // Everything is emptied first, so the single part or head set below is the only thing that can
    // make a part-based body pass.
    l_pSheet->BodyParts.fill(0);
    l_pSheet->Head = 0;
    if (r_case.m_nPart == 19) {
        l_pSheet->Head = 1;
    } else if (r_case.m_nPart >= 0) {
        l_pSheet->BodyParts[static_cast<size_t>(r_case.m_nPart)] = 1;
    }
    EXPECT_EQ(l_pSheet->CheckAppearanceParts(), r_case.m_bPasses);
    // The check reports a refusal only through its return value. The message for an empty body
    // appears on the OK path, which the next test covers.
    EXPECT_TRUE(m_prompter.Texts().isEmpty()) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();
}

// Part 18 checks the end of the range and the head checks the field outside the array. Appearances
// 1, 7 and 8 pass with nothing set, because only a part-based model needs parts.
INSTANTIATE_TEST_SUITE_P(
    Bodies, AppearancePartsCheck,
    ::testing::Values(PartsCheck{"PartBasedWithoutParts", 0, -1, false}, PartsCheck{"PartBasedWithOnePart", 0, 8, true},
                      PartsCheck{"PartBasedWithTheLastPart", 0, 18, true}, PartsCheck{"PartBasedWithAHead", 0, 19, true},
                      PartsCheck{"FullModel", 1, -1, true}, PartsCheck{"SimpleModel", 7, -1, true},
                      PartsCheck{"FullAndLarge", 8, -1, true}),
    [](const ::testing::TestParamInfo<PartsCheck>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(AppearanceParts, OkRefusesTheEmptyBodyWithItsMessageAndAnUnreadableModelTypePasses)
{
    auto l_pSheet = PartBased();
    l_pSheet->BodyParts.fill(0);
    l_pSheet->Head = 0;
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    // The refusal has to keep the dialog from being accepted as well as show the message.
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67088")});
    // The recorded texts are cleared so that the count below covers only the message of the second
    // check.
    m_prompter.Clear();
    // A row the appearance table lacks: the message, and the check lets the creature through.
    l_pSheet->Appearance = 40;
    EXPECT_TRUE(l_pSheet->CheckAppearanceParts());
    // The count is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_TRUE(m_prompter.Texts().front().startsWith(QStringLiteral("ModelType for appearance not found in 2DA.")));
}

// ---- Identity and corpse ----

class CreatureIdentity : public CreatureSheetFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, as the writes below use the fixture's work folder.
        CreatureSheetFixture::SetUp();
        // Race 0's names: male first names of "a", female of "e", last names of "o".
        ASSERT_TRUE(WriteWorkFile("dwarfm.ltr", demobuild::LetterTableOfNames({"aaaa", "aaaaa"})));
        ASSERT_TRUE(WriteWorkFile("dwarff.ltr", demobuild::LetterTableOfNames({"eeee", "eeeee"})));
        ASSERT_TRUE(WriteWorkFile("dwarfl.ltr", demobuild::LetterTableOfNames({"oooo", "ooooo"})));
        // Row 0's name sorts last; the other rows by name.
        ASSERT_TRUE(WriteWorkFile("bodybag.2da", CreatureTwoDA("Label Name", "0 Default 9809\n1 Pile 9801\n2 Pouch 9800\n")));
        // The rescan follows the last write so that it can take in all the new files.
        RescanWorkFolder();
    }
    std::unique_ptr<TdlgCreatureEdit> Human(uint8_t a_nGender)
    {
        TQDCreatureTemplate l_blueprint;
        FillGoblin(l_blueprint);
        l_blueprint.Race = 0;
        l_blueprint.Gender = a_nGender;
        l_blueprint.FirstName.AddString(0, CTavString("Old"), 0);
        // Language 0 is the one the sheet edits in these tests. The texts of language 2 are there
        // to show that a new name replaces one language and keeps the rest.
        l_blueprint.FirstName.AddString(2, CTavString("Vieux"), 0);
        l_blueprint.LastName.AddString(2, CTavString("Nom"), 0);
        EXPECT_TRUE(SaveBlueprint("human", l_blueprint));
        return BlueprintSheet("human");
    }
    static std::string Text(const CTavLocString& a_sName, int a_nLanguage)
    {
        CTavString l_sText;
        a_sName.GetLanguageString(a_nLanguage, l_sText, 0);
        return l_sText.CStr();
    }
};

// A gender value and the first letter its generated first name must have, which tells which of the
// name tables was used.
struct NameKind {
    const char* m_pName;
    uint8_t m_nGender;
    char m_cFirstLetter;
};

void PrintTo(const NameKind& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class CreatureIdentityNames : public CreatureIdentity, public ::testing::WithParamInterface<NameKind> {};

TEST_P(CreatureIdentityNames, TheFirstNameFollowsTheGenderAndTheLastNameIgnoresIt)
{
    auto l_pSheet = Human(GetParam().m_nGender);
    ASSERT_TRUE(l_pSheet->bRandomName->isEnabled());
    QTest::keyClick(l_pSheet->bRandomName, Qt::Key_Space);
    QTest::keyClick(l_pSheet->bRandomLastName, Qt::Key_Space);
    TQDCreatureTemplate l_stored;
    // The names are read from a stored template, so the test covers what would be saved and not
    // only what the field shows.
    l_pSheet->StoreToCreature(l_stored);
    const std::string l_sFirst = Text(l_stored.FirstName, 0);
    const std::string l_sLast = Text(l_stored.LastName, 0);
    // A name must exist before its first letter can say anything about its table.
    ASSERT_FALSE(l_sFirst.empty());
    // The comparison ignores case, since the generated name may begin with a capital.
    EXPECT_EQ(std::tolower(l_sFirst[0]), GetParam().m_cFirstLetter) << l_sFirst;
    EXPECT_EQ(std::tolower(l_sLast[0]), 'o') << l_sLast;
    EXPECT_EQ(l_pSheet->eFirstName->text().toStdString(), l_sFirst);
    // The other language's texts stay.
    EXPECT_EQ(Text(l_stored.FirstName, 2), "Vieux");
    EXPECT_EQ(Text(l_stored.LastName, 2), "Nom");
}

// Gender 2 has no table of its own and draws from the male names, hence the 'a'.
INSTANTIATE_TEST_SUITE_P(Genders, CreatureIdentityNames,
                         ::testing::Values(NameKind{"Male", 0, 'a'}, NameKind{"Female", 1, 'e'}, NameKind{"Both", 2, 'a'}),
                         [](const ::testing::TestParamInfo<NameKind>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(CreatureIdentity, DecayTimeClampsToFiveAndTheTagBecomesUniqueAndValid)
{
    auto l_pSheet = Human(0);
    // Both values are below the minimum of 5. The spin box and its text field must be corrected
    // together.
    for (const char* l_pTyped : {"0", "1"}) {
        Type(l_pSheet->eDecayTime, QString::fromLatin1(l_pTyped));
        EXPECT_EQ(l_pSheet->udDecayTime->value(), 5);
        EXPECT_EQ(l_pSheet->eDecayTime->text(), QStringLiteral("5"));
    }
    Type(l_pSheet->eDecayTime, QStringLiteral("99999"));
    // 99999 is cut to the upper limit, 32767, and not wrapped to some other number.
    EXPECT_EQ(l_pSheet->udDecayTime->value(), 32767);
    Type(l_pSheet->eDecayTime, QStringLiteral("ten"));
    // Text that is no number is dropped, and the last valid value stays.
    EXPECT_EQ(l_pSheet->udDecayTime->value(), 32767);
    QTest::keyClick(l_pSheet->bUniqueTag, Qt::Key_Space);
    // The comparison relies on a second call giving the same tag that the button has just
    // produced.
    EXPECT_EQ(l_pSheet->eTag->text(), TavToQString(MakeUniqueCreatureTag()));
    EXPECT_FALSE(l_pSheet->eTag->text().isEmpty());
    l_pSheet->eTag->clear();
    // Forty typed characters must end as 32, the longest tag the field takes.
    QTest::keyClicks(l_pSheet->eTag, QString(40, QLatin1Char('t')));
    EXPECT_EQ(l_pSheet->eTag->text().size(), 32);
}

TEST_F(CreatureIdentity, AnEmptiedBlueprintResRefDisablesOkUntilACharacterIsTyped)
{
    ASSERT_TRUE(SaveGoblin("gob"));
    TdlgCreatureEdit l_sheet(nullptr, false, true, nullptr, nullptr);
    // The sheet is put together by hand here, with its mode, resource name and folder all set
    // before FormShow runs.
    l_sheet.SetIsInstance(false);
    l_sheet.SetResRef(CResRef("gob"), true);
    l_sheet.SetFolder(WorkFolder());
    l_sheet.FormShow();
    ASSERT_TRUE(l_sheet.bOK->isEnabled());
    l_sheet.eResRef->selectAll();
    // Real key events are sent because Qt emits textEdited only for user input and not for
    // setText.
    QTest::keyClick(l_sheet.eResRef, Qt::Key_Backspace);
    EXPECT_TRUE(l_sheet.eResRef->text().isEmpty());
    EXPECT_FALSE(l_sheet.bOK->isEnabled());
    QTest::keyClicks(l_sheet.eResRef, QStringLiteral("n"));
    EXPECT_TRUE(l_sheet.bOK->isEnabled());
    QTest::keyClicks(l_sheet.eResRef, QStringLiteral(" x"));
    // The typed space must be rejected, as the name may not contain one.
    EXPECT_EQ(l_sheet.eResRef->text().contains(QLatin1Char(' ')), false);
}

TEST_F(CreatureIdentity, TheDefaultTreasureModelIsFirstAndALootableCorpseDisablesTheChoice)
{
    auto l_pSheet = Human(0);
    ASSERT_EQ(l_pSheet->cbTreasurePile->count(), 3);
    // Row 0 comes first although its name reference, 9809, is the highest. The others follow by
    // name: row 2 with 9800, then row 1 with 9801. The item data keeps the table row, so the order
    // shown does not affect the value stored.
    EXPECT_EQ(l_pSheet->cbTreasurePile->itemData(0).toInt(), 0);
    EXPECT_EQ(l_pSheet->cbTreasurePile->itemData(1).toInt(), 2);
    EXPECT_EQ(l_pSheet->cbTreasurePile->itemData(2).toInt(), 1);
    // The box is cleared first so that the Space key always turns it on, whatever the blueprint
    // held.
    l_pSheet->xbLootable->setChecked(false);
    QTest::keyClick(l_pSheet->xbLootable, Qt::Key_Space);
    EXPECT_FALSE(l_pSheet->cbTreasurePile->isEnabled());
    EXPECT_FALSE(l_pSheet->lTreasurePile->isEnabled());
    QTest::keyClick(l_pSheet->xbLootable, Qt::Key_Space);
    EXPECT_TRUE(l_pSheet->cbTreasurePile->isEnabled());
    EXPECT_TRUE(l_pSheet->lTreasurePile->isEnabled());
}

TEST_F(CreatureIdentity, TheCaptionsComeFromTheTalkTableByTag)
{
    auto l_pSheet = Human(0);
    // In these tests a talk table text is its own number behind a '#', so a caption taken from the
    // wrong entry is noticed.
    EXPECT_EQ(l_pSheet->lTreasurePile->text(), QStringLiteral("#61905"));
    EXPECT_EQ(l_pSheet->bLoadScriptSet->text(), QStringLiteral("#3748"));
    EXPECT_EQ(l_pSheet->bSaveScriptSet->text(), QStringLiteral("#3747"));
    EXPECT_EQ(l_pSheet->bCreatureLevelupWizard->text(), QStringLiteral("#40548"));
    EXPECT_EQ(l_pSheet->bVariables->text(), QStringLiteral("#7922"));
    EXPECT_EQ(l_pSheet->bUniqueTag->toolTip(), QStringLiteral("#7126"));
    // Buttons the table gives no caption show a picture instead.
    EXPECT_TRUE(l_pSheet->bUniqueTag->text().isEmpty());
    EXPECT_FALSE(l_pSheet->bUniqueTag->icon().isNull());
}

// ---- Script sets ----

class CreatureScriptSet : public CreatureSheetFixture {
protected:
    void SetUp() override
    {
        CreatureSheetFixture::SetUp();
        // The installation's folder of script sets.
        std::filesystem::create_directories(m_install.Path("scripttemplates"));
    }
    std::string SetPath(const char* a_pName) const { return m_install.Path(std::string("scripttemplates/") + a_pName); }
    // This returns void because a GoogleTest ASSERT needs it. A failed write leaves only this
    // helper, marks the test as failed and lets it run on.
    void WriteSet(const char* a_pName, const std::string& a_sText)
    {
        ASSERT_TRUE(m_install.WriteFile(std::string("scripttemplates/") + a_pName, a_sText));
    }
    // Lists the shown script names in slot order, the order of cbScript, which differs from the
    // row order of a script set file.
    static std::vector<std::string> Scripts(const TdlgCreatureEdit& a_sheet)
    {
        std::vector<std::string> l_names;
        for (QComboBox* l_pCombo : a_sheet.cbScript) {
            l_names.push_back(l_pCombo->currentText().toStdString());
        }
        return l_names;
    }
};

TEST_F(CreatureScriptSet, ASetOfLocalizedKeysOnlyFillsAllThirteenScripts)
{
    std::string l_sText = "[ResRefs]\n";
    // Each row ties a key, a string reference and a combo slot together. Writing "#" and the
    // reference gives the localized form of the key, and the value s_<slot> shows in which combo
    // it ended up.
    for (const TdlgCreatureEdit::ScriptSetRow& l_row : TdlgCreatureEdit::kScriptSetRows) {
        l_sText += "#" + std::to_string(l_row.FallbackStrRef) + "=s_" + std::to_string(l_row.Slot) + "\n";
    }
    WriteSet("localized.ini", l_sText);
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    // The answer is queued before the click, because the file dialog asks for it while the click
    // is being handled.
    m_prompter.AnswerFiles({QString::fromStdString(SetPath("localized.ini"))});
    QTest::mouseClick(l_pSheet->bLoadScriptSet, Qt::LeftButton);
    std::vector<std::string> l_expected;
    for (int i = 0; i < kCreatureScripts; ++i) {
        l_expected.push_back("s_" + std::to_string(i));
    }
    EXPECT_EQ(Scripts(*l_pSheet), l_expected);
}

TEST_F(CreatureScriptSet, ASavedSetWritesEveryKeyInOrderAndAnEmptyComboAsAnEmptyEntry)
{
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    for (size_t i = 0; i < l_pSheet->cbScript.size(); ++i) {
        // Slot 10 is left empty to show that its key is still written, with nothing after the
        // equals sign.
        l_pSheet->cbScript[i]->setEditText(i == 10 ? QString() : QStringLiteral("s_%1").arg(i));
    }
    m_prompter.AnswerFiles({QString::fromStdString(SetPath("saved.ini"))});
    QTest::mouseClick(l_pSheet->bSaveScriptSet, Qt::LeftButton);
    std::ifstream l_file(SetPath("saved.ini"));
    std::stringstream l_text;
    l_text << l_file.rdbuf();
    std::vector<std::string> l_lines;
    for (std::string l_sLine; std::getline(l_text, l_sLine);) {
        // getline removes only the line feed, so a file with CRLF endings would leave a carriage
        // return that breaks the comparison.
        if (!l_sLine.empty() && l_sLine.back() == '\r') {
            l_sLine.pop_back();
        }
        // Section headers and blank lines are skipped. What remains is the key lines in the order
        // they were written.
        if (!l_sLine.empty() && l_sLine.front() != '[') {
            l_lines.push_back(l_sLine);
        }
    }
    std::vector<std::string> l_expected;
    for (const TdlgCreatureEdit::ScriptSetRow& l_row : TdlgCreatureEdit::kScriptSetRows) {
        l_expected.push_back(std::string(l_row.Key) + "=" + (l_row.Slot == 10 ? "" : "s_" + std::to_string(l_row.Slot)));
    }
    // This has to stop the test on a mismatch, since the next line indexes into the vector.
    ASSERT_EQ(l_lines, l_expected);
    EXPECT_EQ(l_lines[2], "OnDeath=");
}

TEST_F(CreatureScriptSet, ASetWithoutAKeyKeepsThatCombo)
{
    // The file names only slot 0 (OnHeartbeat) and slot 10 (OnDeath), so slot 8 has no entry to be
    // filled from.
    WriteSet("partial.ini", "[ResRefs]\nOnHeartbeat=s_beat\nOnDeath=s_death\n");
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    l_pSheet->cbScript[8]->setEditText(QStringLiteral("keep_me"));
    m_prompter.AnswerFiles({QString::fromStdString(SetPath("partial.ini"))});
    QTest::mouseClick(l_pSheet->bLoadScriptSet, Qt::LeftButton);
    EXPECT_EQ(l_pSheet->cbScript[8]->currentText(), QStringLiteral("keep_me"));
    EXPECT_EQ(l_pSheet->cbScript[0]->currentText(), QStringLiteral("s_beat"));
    EXPECT_EQ(l_pSheet->cbScript[10]->currentText(), QStringLiteral("s_death"));
    // A cancelled file dialog changes nothing.
    m_prompter.AnswerFiles({});
    QTest::mouseClick(l_pSheet->bLoadScriptSet, Qt::LeftButton);
    EXPECT_EQ(l_pSheet->cbScript[0]->currentText(), QStringLiteral("s_beat"));
}

// ---- The level-up wizard ----

class CreatureLevelUpLink : public CreatureSheetFixture {
protected:
    // Every value a control of the sheet shows.
    static QStringList Controls(const TdlgCreatureEdit& a_sheet)
    {
        // Each value carries its control's object name, so a failed comparison shows which control
        // changed. findChildren searches all levels and also returns the line edits inside combos
        // and spin boxes.
        QStringList l_values;
        for (const QLineEdit* l_pEdit : a_sheet.findChildren<QLineEdit*>()) {
            l_values << l_pEdit->objectName() + QLatin1Char('=') + l_pEdit->text();
        }
        for (const QComboBox* l_pCombo : a_sheet.findChildren<QComboBox*>()) {
            l_values << l_pCombo->objectName() + QLatin1Char('=') + l_pCombo->currentText();
        }
        for (const QSpinBox* l_pUpDown : a_sheet.findChildren<QSpinBox*>()) {
            l_values << l_pUpDown->objectName() + QLatin1Char('=') + QString::number(l_pUpDown->value());
        }
        for (const QCheckBox* l_pBox : a_sheet.findChildren<QCheckBox*>()) {
            l_values << l_pBox->objectName() + QLatin1Char('=') + QString::number(l_pBox->isChecked());
        }
        return l_values;
    }
};

TEST_F(CreatureLevelUpLink, OkReloadsTheSheetFromTheCopyAndRebuildsThePreviewInPlace)
{
    InstallModel("c_gob");
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    // This edit exists only in the sheet and not in the saved blueprint. It survives the wizard
    // only if the copy is made from the sheet's current values.
    Type(l_pSheet->eAbility[0], QStringLiteral("15"));
    const int32_t l_nBuilds = l_pSheet->ModelBuilds;
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        // The cast makes sure that the dialog being answered is the wizard. An ASSERT cannot be
        // used in a lambda that returns a value, so the null case returns on its own.
        auto* l_pWizard = dynamic_cast<TfrmCreatureLevelupWizard*>(a_pDialog);
        EXPECT_NE(l_pWizard, nullptr);
        if (l_pWizard == nullptr) {
            return static_cast<int>(QDialog::Rejected);
        }
        // The copy holds what the sheet shows: the fighter of level 1.
        EXPECT_EQ(l_pWizard->ClassPage->udClassLevel[0]->minimum(), 1);
        l_pWizard->ClassPage->SetSlotLevel(0, 3);
        // The levels are applied to the wizard's copy before Accepted is returned, because the
        // sheet reloads from that copy afterwards.
        EXPECT_TRUE(l_pWizard->ApplyLevels());
        return static_cast<int>(QDialog::Accepted);
    });
    QTest::mouseClick(l_pSheet->bCreatureLevelupWizard, Qt::LeftButton);
    // No answer left over proves that the wizard really was opened. Otherwise the checks inside
    // the lambda would never have run.
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
    EXPECT_EQ(l_pSheet->eClassLevel[0]->text(), QStringLiteral("3"));
    EXPECT_EQ(l_pSheet->eAbility[0]->text(), QStringLiteral("15")) << "the copy was made of the sheet's values";
    // Exactly one more build: the preview is renewed once, not once for each reloaded field.
    EXPECT_EQ(l_pSheet->ModelBuilds, l_nBuilds + 1);
    EXPECT_NE(l_pSheet->CreatureModel, nullptr);
}

TEST_F(CreatureLevelUpLink, CancelLeavesEveryControlAsItWas)
{
    ASSERT_TRUE(SaveGoblin("gob"));
    auto l_pSheet = BlueprintSheet("gob");
    Type(l_pSheet->eAbility[0], QStringLiteral("15"));
    // The snapshot is taken after the edit, so cancelling has to keep the unsaved 15 as well.
    const QStringList l_before = Controls(*l_pSheet);
    const int32_t l_nBuilds = l_pSheet->ModelBuilds;
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pWizard = dynamic_cast<TfrmCreatureLevelupWizard*>(a_pDialog);
        if (l_pWizard != nullptr) {
            l_pWizard->ClassPage->SetSlotLevel(0, 4);
            // The levels are applied and then rejected, so the copy has really changed by the time
            // the sheet must ignore it.
            l_pWizard->ApplyLevels();
        }
        return static_cast<int>(QDialog::Rejected);
    });
    QTest::mouseClick(l_pSheet->bCreatureLevelupWizard, Qt::LeftButton);
    EXPECT_EQ(Controls(*l_pSheet), l_before);
    // A cancelled wizard must not cost a rebuild of the preview either.
    EXPECT_EQ(l_pSheet->ModelBuilds, l_nBuilds);
}

}  // namespace
}  // namespace qdv::test
