/*
 * Checks the script, trap, lock, description and comment pages that doors and placeables share. A
 * page is used in one of two ways: LoadFromObject and SaveToObject handle one object whole, while
 * AddObject and SaveToObjects gather several, show what they agree on and write back what was
 * changed. The script tests also cover saving and loading script sets as ini files, and the lock
 * tests cover how boxes and key tag switch each other. Frames are mostly not shown, so where a
 * test needs the effect of entering or leaving a field it calls Enter or emits the signal itself.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QPushButton>

#include <ostream>
#include <string>

#include "qdtoolset/numberedit.h"
#include "qdtoolset/propertyset.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/situatedframecomments.h"
#include "qdtoolset/situatedframedesc.h"
#include "qdtoolset/situatedframelock.h"
#include "qdtoolset/situatedframescripts.h"
#include "qdtoolset/trapframe.h"
#include "sheetfixture.h"

namespace situatedframes_test {

using Frame = TfraSituatedScripts;

// Gives a resource name as a string, so that a failed check prints it readably.
std::string Script(const CResRef& a_cName)
{
    return a_cName.GetResRefStr().CStr();
}

// Types into the combo's line edit key by key, so the row's handling of typed characters takes
// part, which setting the text would pass by.
void Type(QComboBox* a_pCombo, const char* a_pText)
{
    a_pCombo->lineEdit()->clear();
    QTest::keyClicks(a_pCombo->lineEdit(), QString::fromLatin1(a_pText));
}

// Leaves the edit open: no Return is sent, so range checks that run on leaving have not happened
// yet when this returns.
void Type(QLineEdit* a_pEdit, const char* a_pText)
{
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, QString::fromLatin1(a_pText));
}

class ScriptSet : public qdv::test::SheetFixture {
protected:
    std::string SetPath(const char* a_pName) const { return m_install.Path(std::string("scripttemplates/") + a_pName); }
};

// A script set made for a door is loaded into a placeable. Rows whose key is missing from the file
// keep their text, while a key with an empty value empties its row.
TEST_F(ScriptSet, ADoorsSetIsWrittenInItsOrderAndLoadsIntoAPlaceableLeavingItsOwnRows)
{
    ASSERT_TRUE(m_install.MakeDir("scripttemplates"));
    Frame l_door(nullptr);
    l_door.SetObjectKind(0);
    // Fills six of the door's rows; the others are saved as keys with empty values.
    const struct {
        int nRow;
        const char* pName;
    } kNames[] = {{Frame::kOnClick, "door_click"}, {Frame::kOnClosed, "door_close"},
                  {Frame::kOnFailToOpen, "door_fail"}, {Frame::kOnHeartbeat, "door_hb"},
                  {Frame::kOnOpen, "door_open"},      {Frame::kOnUserDefined, "door_ud"}};
    for (const auto& l_name : kNames) {
        Type(l_door.Combo(l_name.nRow), l_name.pName);
    }
    // Save Script Set through its button: the file dialog starts in the installation's folder.
    m_prompter.AnswerFiles({QString::fromStdString(SetPath("door.ini"))});
    l_door.bSaveScriptSet->click();
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].request.sFolder.toStdString(), m_install.Path("scripttemplates"));
    EXPECT_EQ(m_prompter.Prompts()[0].request.sDefaultSuffix, QStringLiteral("ini"));
    // The whole file is compared, so the order of the keys and their spelling are fixed. The row
    // kOnClosed, for one, is stored as "OnClose". The two rows that belong to placeables have no
    // line.
    EXPECT_EQ(m_install.ReadFile("scripttemplates/door.ini"),
              "[ResRefs]\n"
              "OnClick=door_click\n"
              "OnClose=door_close\n"
              "OnDamaged=\n"
              "OnDeath=\n"
              "OnFailToOpen=door_fail\n"
              "OnHeartbeat=door_hb\n"
              "OnPhysicalAttacked=\n"
              "OnLock=\n"
              "OnOpen=door_open\n"
              "OnSpellCast=\n"
              "OnUnlock=\n"
              "OnUserDefined=door_ud\n");

    Frame l_placeable(nullptr);
    l_placeable.SetObjectKind(1);
    // These two rows have no key in a door's set and must come through the load unchanged.
    Type(l_placeable.Combo(Frame::kOnInvDisturbed), "keep_dist");
    Type(l_placeable.Combo(Frame::kOnUsed), "keep_used");
    // The file does hold this key, with nothing after it, so the name typed here has to go.
    Type(l_placeable.Combo(Frame::kOnDeath), "chest_death");
    m_prompter.AnswerFiles({QString::fromStdString(SetPath("door.ini"))});
    l_placeable.bLoadScriptSet->click();
    EXPECT_EQ(l_placeable.Combo(Frame::kOnInvDisturbed)->currentText(), QStringLiteral("keep_dist"));
    EXPECT_EQ(l_placeable.Combo(Frame::kOnUsed)->currentText(), QStringLiteral("keep_used"));
    EXPECT_EQ(l_placeable.Combo(Frame::kOnOpen)->currentText(), QStringLiteral("door_open"));
    EXPECT_EQ(l_placeable.Combo(Frame::kOnDeath)->currentText(), QString()) << "an empty entry empties the row";
}

// Besides its fixed key a row may be stored under its translated caption. That works only for
// captions an ini line can carry: one with "=", "[" or ";" would be read as something else and is
// not used.
TEST_F(ScriptSet, CaptionKeysLoadAndAreKeptUpToDateButNeverOneAnIniLineCannotHold)
{
    // Gives the open row a usable caption, and the death, closed and damaged rows captions that
    // each contain a character with a meaning in ini files.
    UseTalkTable({{7543, "Bei Oeffnen"}, {2313, "On=Death"}, {7546, "On[Close]"}, {2307, "On;Damaged"}});
    ASSERT_TRUE(m_install.WriteFile(
        "scripttemplates/captions.ini",
        "[ResRefs]\nBei Oeffnen=from_caption\nOn=Death=evil\nOn[Close]=evil\nOn;Damaged=evil\n"));
    Frame l_frame(nullptr);
    Type(l_frame.Combo(Frame::kOnDeath), "mine");
    l_frame.LoadScriptSet(QString::fromStdString(SetPath("captions.ini")));
    EXPECT_EQ(l_frame.Combo(Frame::kOnOpen)->currentText(), QStringLiteral("from_caption"));
    // An ini reader splits "On=Death=evil" at the first "=", giving the key "On". It does not
    // belong to this row, so the typed name stays.
    EXPECT_EQ(l_frame.Combo(Frame::kOnDeath)->currentText(), QStringLiteral("mine"));
    EXPECT_EQ(l_frame.Combo(Frame::kOnClosed)->currentText(), QString());
    EXPECT_EQ(l_frame.Combo(Frame::kOnDamaged)->currentText(), QString());
    Type(l_frame.Combo(Frame::kOnDamaged), "mine2");

    // The file knows this row by its caption alone. Saving has to change that entry and also add
    // the fixed key, or the two would disagree at the next load.
    Type(l_frame.Combo(Frame::kOnOpen), "newer");
    ASSERT_TRUE(l_frame.SaveScriptSet(QString::fromStdString(SetPath("captions.ini"))));
    // Read back through a new object, so the values come from the file and not from the frame.
    const TPropertySet l_set(CTavString(SetPath("captions.ini").c_str()));
    CTavString l_sValue;
    ASSERT_TRUE(l_set.ReadEntry(l_sValue, CTavString("Bei Oeffnen"), -1));
    EXPECT_STREQ(l_sValue.CStr(), "newer") << "the caption key follows";
    ASSERT_TRUE(l_set.ReadEntry(l_sValue, CTavString("OnOpen"), -1));
    EXPECT_STREQ(l_sValue.CStr(), "newer") << "and the primary key is added";
    const std::string l_sText = m_install.ReadFile("scripttemplates/captions.ini");
    // The lines with unusable captions are kept as they were; saving changes its own entries and
    // does not rewrite the rest.
    EXPECT_NE(l_sText.find("On=Death=evil\n"), std::string::npos) << l_sText;
    EXPECT_NE(l_sText.find("On[Close]=evil\n"), std::string::npos) << l_sText;
    EXPECT_NE(l_sText.find("On;Damaged=evil\n"), std::string::npos) << l_sText;
    EXPECT_NE(l_sText.find("OnDamaged=mine2\n"), std::string::npos) << l_sText;
    // First and last position differ if the entry stands in the file twice. The line break in the
    // search text keeps "mine2" from matching.
    EXPECT_EQ(l_sText.find("=mine\n"), l_sText.rfind("=mine\n")) << "written once, under its primary key: " << l_sText;
}

TEST_F(ScriptSet, ASetThatCannotBeWrittenIsReportedWithItsName)
{
    // Puts a plain file where the path below needs a folder, so the set cannot be created there.
    ASSERT_TRUE(m_install.WriteFile("scripttemplates/plain", "not a folder"));
    Frame l_frame(nullptr);
    Type(l_frame.Combo(Frame::kOnOpen), "door_open");
    const std::string l_sPath = SetPath("plain/door.ini");
    EXPECT_FALSE(l_frame.SaveScriptSet(QString::fromStdString(l_sPath)));
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    // The message carries the full path, not just the file's name.
    EXPECT_EQ(m_prompter.Texts().front().toStdString(), "#8129 " + l_sPath);
}

class SituatedScripts : public qdv::test::SheetFixture {};

// Kind 1 is a placeable and kind 0 a door. Switching the same frame must both show and hide rows,
// so nothing may remain from the kind before. The click row is in both, under a different caption.
TEST_F(SituatedScripts, TheKindDecidesTheRowsAndTheClickCaption)
{
    Frame l_frame(nullptr);
    l_frame.SetObjectKind(1);
    EXPECT_TRUE(l_frame.IsRowVisible(Frame::kOnUsed));
    EXPECT_TRUE(l_frame.IsRowVisible(Frame::kOnInvDisturbed));
    EXPECT_FALSE(l_frame.IsRowVisible(Frame::kOnFailToOpen));
    EXPECT_EQ(l_frame.Caption(Frame::kOnClick)->text(), QStringLiteral("#7434"));
    l_frame.SetObjectKind(0);
    EXPECT_FALSE(l_frame.IsRowVisible(Frame::kOnUsed));
    EXPECT_TRUE(l_frame.IsRowVisible(Frame::kOnFailToOpen));
    EXPECT_EQ(l_frame.Caption(Frame::kOnClick)->text(), QStringLiteral("#7549"));
    EXPECT_EQ(l_frame.Caption(Frame::kOnUserDefined)->text(), QStringLiteral("#7233"));
}

TEST_F(SituatedScripts, OneObjectRoundTripsItsKindsOwnFields)
{
    TQDPlaceable l_chest(false);
    // Slot 7 of the script array is the open script. Row constants of the frame are not used as
    // array positions here, and OnUsed is a separate field.
    l_chest.m_aScripts[7] = CResRef("chest_open");
    l_chest.OnUsed = CResRef("chest_used");
    Frame l_frame(nullptr);
    l_frame.SetObjectKind(1);
    l_frame.LoadFromObject(&l_chest);
    EXPECT_FALSE(l_frame.IsChanged());
    EXPECT_EQ(l_frame.Combo(Frame::kOnOpen)->currentText(), QStringLiteral("chest_open"));
    // Capitals are lowered while typing, so the row already shows the name in the form it is
    // stored.
    Type(l_frame.Combo(Frame::kOnUsed), "Chest_Used2");
    EXPECT_EQ(l_frame.Combo(Frame::kOnUsed)->currentText(), QStringLiteral("chest_used2")) << "a valid name as typed";
    // This row is a door's own and hidden for a placeable. Text in it must not disturb what is
    // written to the placeable's fields.
    Type(l_frame.Combo(Frame::kOnFailToOpen), "not_mine");
    l_frame.SaveToObject(&l_chest);
    EXPECT_EQ(Script(l_chest.OnUsed), "chest_used2") << "names are held lower-cased";
    EXPECT_EQ(Script(l_chest.m_aScripts[7]), "chest_open");
    // Without an object there is nothing to write, and the call must simply return.
    l_frame.SaveToObject(nullptr);
}

// Slot 7 is equal in both doors and slot 2 is not. The differing row is blank, and a blank that
// was not typed must not erase the two death scripts.
TEST_F(SituatedScripts, SeveralObjectsShowWhatTheyShareAndReceiveOnlyWhatWasTyped)
{
    TQDDoor l_first;
    TQDDoor l_second;
    for (TQDDoor* l_pDoor : {&l_first, &l_second}) {
        l_pDoor->m_aScripts[7] = CResRef("door_open");
    }
    l_first.m_aScripts[2] = CResRef("death_a");
    l_second.m_aScripts[2] = CResRef("death_b");
    Frame l_frame(nullptr);
    l_frame.SetObjectKind(0);
    l_frame.AddObject(&l_first);
    // A null between the two doors is passed over: it neither counts as a differing object nor
    // ends the gathering.
    l_frame.AddObject(nullptr);
    l_frame.AddObject(&l_second);
    EXPECT_EQ(l_frame.Combo(Frame::kOnOpen)->currentText(), QStringLiteral("door_open"));
    EXPECT_EQ(l_frame.Combo(Frame::kOnDeath)->currentText(), QString());
    l_frame.SaveToObjects();
    EXPECT_EQ(Script(l_first.m_aScripts[2]), "death_a");
    EXPECT_EQ(Script(l_second.m_aScripts[2]), "death_b");
    // Typing marks this row alone for writing, so both doors get the new death script and keep
    // their open script.
    Type(l_frame.Combo(Frame::kOnDeath), "one_death");
    l_frame.SaveToObjects();
    EXPECT_EQ(Script(l_first.m_aScripts[2]), "one_death");
    EXPECT_EQ(Script(l_second.m_aScripts[2]), "one_death");
    EXPECT_EQ(Script(l_second.m_aScripts[7]), "door_open");

    // A door and a placeable share one frame. A script that exists for just one of the kinds goes
    // to the object that has the field.
    TQDDoor l_door;
    TQDPlaceable l_chest(false);
    Frame l_mixed(nullptr);
    l_mixed.AddObject(&l_door);
    l_mixed.AddObject(&l_chest);
    Type(l_mixed.Combo(Frame::kOnFailToOpen), "fail");
    Type(l_mixed.Combo(Frame::kOnUsed), "used");
    l_mixed.SaveToObjects();
    EXPECT_EQ(Script(l_door.OnFailToOpen), "fail");
    EXPECT_EQ(Script(l_chest.OnUsed), "used");
    EXPECT_EQ(Script(l_chest.OnInvDisturbed), "");
}

// Supplies trap names and a table of traps. A test that needs other rows writes the table again
// before it builds its frame, because the list is filled from it.
class TrapFrame : public qdv::test::SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        UseTalkTable({{5000, "Spike"}, {5001, "Acid"}, {5002, "Fire"}});
        ASSERT_TRUE(WriteWorkFile("traps.2da",
                                  "2DA V2.0\n\n   TrapName SetDC DetectDCMod DisarmDCMod\n"
                                  "0  5000     10    1           2\n"
                                  "1  5001     15    3           4\n"
                                  "2  spike    ****  ****        ****\n"
                                  "3  5002     25    5           6\n"));
    }
};

TEST_F(TrapFrame, TheTypeListIsSortedOnceByNameAndShowsItsRowsValues)
{
    // Rows 0 and 2 have the same name on purpose, and row 2 has an empty SetDC cell.
    ASSERT_TRUE(WriteWorkFile("traps.2da",
                              "2DA V2.0\n\n   TrapName SetDC DetectDCMod DisarmDCMod\n"
                              "0  5000     10    1           2\n"
                              "1  5001     15    3           4\n"
                              "2  5000     ****  7           8\n"
                              "3  5002     25    5           6\n"));
    TfrmTrap l_frame(nullptr, {});
    // Four rows give three entries, as both rows named "Spike" share one.
    ASSERT_EQ(l_frame.cbTrapType->count(), 3);
    EXPECT_EQ(l_frame.cbTrapType->itemText(0), QStringLiteral("Acid"));
    EXPECT_EQ(l_frame.cbTrapType->itemText(2), QStringLiteral("Spike"));
    EXPECT_EQ(l_frame.cbTrapType->itemData(2).toInt(), 2) << "the later row of the name";
    l_frame.SetDefaults();
    EXPECT_EQ(l_frame.cbTrapType->currentText(), QStringLiteral("Fire"));
    // "Fire" is row 3, whose SetDC is 25.
    EXPECT_EQ(l_frame.eSetDC->text(), QStringLiteral("25"));
    EXPECT_TRUE(l_frame.xbTrapOneShot->isChecked());
    // Selects by table row. The values on the page are read from the selected row, so the refresh
    // comes after it.
    l_frame.SelectTrapRow(2);
    l_frame.RefreshTrapTypeInfo();
    EXPECT_EQ(l_frame.eSetDC->text(), QStringLiteral("0")) << "an empty cell reads 0";
    EXPECT_EQ(l_frame.eDetectDCMod->text(), QStringLiteral("7"));
    // Afterwards no row is selected and the value fields are blank, which is not the same as the 0
    // of an empty cell.
    l_frame.Clear();
    EXPECT_EQ(l_frame.SelectedTrapRow(), -1);
    EXPECT_EQ(l_frame.eSetDC->text(), QString());
    EXPECT_FALSE(l_frame.xbTrapOneShot->isChecked());
}

TEST_F(TrapFrame, DifficultyEditsKeepDigitsAndClampOnExitAndOnEnter)
{
    TfrmTrap l_frame(nullptr, {});
    l_frame.Clear();
    l_frame.eDetectionDC->setFocus();
    // The frame is not shown, so setFocus delivers no focus event and the field would not learn
    // that it was entered.
    l_frame.DetectionDC->Enter();
    // The letter is dropped as it is typed, before any range check.
    Type(l_frame.eDetectionDC, "12a");
    EXPECT_EQ(l_frame.eDetectionDC->text(), QStringLiteral("12"));
    Type(l_frame.eDetectionDC, "300");
    // The limit of 250 applies once the edit ends. This is the way of leaving the field, and the
    // Return key below is the other one.
    Q_EMIT l_frame.eDetectionDC->editingFinished();
    EXPECT_EQ(l_frame.eDetectionDC->text(), QStringLiteral("250"));
    Type(l_frame.eDisarmDC, "300");
    QTest::keyClick(l_frame.eDisarmDC, Qt::Key_Return);
    EXPECT_EQ(l_frame.eDisarmDC->text(), QStringLiteral("250"));
    EXPECT_EQ(l_frame.DisarmDC->Value(), 250);
}

// The detection field is enabled when two conditions hold: the frame is enabled and the Detectable
// box is checked. A change to either has to look at the other.
TEST_F(TrapFrame, TheDetectionDcFollowsBothTheFrameAndItsBox)
{
    QStringList l_forwarded;
    TfrmTrap l_frame(nullptr, [&](const QStringList& a_names) { l_forwarded = a_names; });
    int l_nChanges = 0;
    l_frame.SetChangeCallback([&](QComboBox*, void*) { ++l_nChanges; }, nullptr);
    l_frame.Clear();
    l_frame.SetTrapEnabled(false);
    EXPECT_TRUE(l_frame.xbTrapDetectable->isChecked());
    EXPECT_FALSE(l_frame.eDetectionDC->isEnabled());
    EXPECT_FALSE(l_frame.cbTrapType->isEnabled());
    // The owner writes an object's flags into the disabled frame.
    l_frame.xbTrapDetectable->setChecked(false);
    // Enabling the frame must not simply enable all its fields: the box was cleared meanwhile, so
    // the detection field stays off while the disarm field comes on.
    l_frame.SetTrapEnabled(true);
    EXPECT_FALSE(l_frame.eDetectionDC->isEnabled()) << "Detectable unchecked";
    EXPECT_TRUE(l_frame.eDisarmDC->isEnabled());
    l_frame.xbTrapDetectable->click();
    EXPECT_TRUE(l_frame.eDetectionDC->isEnabled());
    Type(l_frame.cbOnDisarm, "trap_gone");
    EXPECT_GT(l_nChanges, 0);
    // The script names go both to the callback given at construction and into the frame's own
    // lists.
    l_frame.ForwardScriptList({QStringLiteral("a_script")});
    EXPECT_EQ(l_forwarded, QStringList{QStringLiteral("a_script")});
    EXPECT_EQ(l_frame.cbOnTrapTriggered->count(), 1);
    // Qt selects the first item when an empty combo is filled, which would replace the text in its
    // edit. The typed name has to be put back or kept.
    EXPECT_EQ(l_frame.cbOnDisarm->currentText(), QStringLiteral("trap_gone")) << "the typed name stays";
}

// The lock rules over the four boxes and the key tag ('g' a grey box).
struct LockCase {
    const char* pName;
    // One character for each box, in the order in which the test sets them.
    const char* pBoxes;  // locked, relockable, auto remove, key required: 'x' checked, 'g' grey, '.' not
    const char* pKey;
    // One character for each control, 'x' for enabled and '.' for disabled, in the order the test
    // reads them.
    const char* pEnabled;  // relockable, key tag, auto remove, key required, open DC, close DC
    // Whether the relockable box is checked at the end. It can differ from the second character of
    // pBoxes, as the rules may uncheck it.
    bool bRelockable;
};
void PrintTo(const LockCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class SituatedLock : public qdv::test::SheetFixture, public ::testing::WithParamInterface<LockCase> {};

// Sets key tag and boxes, applies the rules and turns the enabled states into a string, so that a
// failure shows all six at once.
TEST_P(SituatedLock, LockRules)
{
    TfraSituatedLock l_frame(nullptr);
    QCheckBox* const l_boxes[] = {l_frame.xbLocked, l_frame.xbLockable, l_frame.xbAutoRemoveKey,
                                  l_frame.xbKeyRequired};
    l_frame.eKeyName->setText(QString::fromLatin1(GetParam().pKey));
    for (int i = 0; i < 4; ++i) {
        const char l_c = GetParam().pBoxes[i];
        l_boxes[i]->setTristate(l_c == 'g');
        l_boxes[i]->setCheckState(l_c == 'x' ? Qt::Checked : (l_c == 'g' ? Qt::PartiallyChecked : Qt::Unchecked));
    }
    // Called once everything is set, so the result rests on all four boxes and the key tag
    // together, not on the state midway through the loop.
    l_frame.UpdateLockControls();
    const QWidget* const l_controls[] = {l_frame.xbLockable,    l_frame.eKeyName,    l_frame.xbAutoRemoveKey,
                                         l_frame.xbKeyRequired, l_frame.eOpenLockDC, l_frame.eCloseLockDC};
    std::string l_sEnabled;
    for (const QWidget* l_pControl : l_controls) {
        l_sEnabled += l_pControl->isEnabled() ? 'x' : '.';
    }
    EXPECT_EQ(l_sEnabled, GetParam().pEnabled);
    EXPECT_EQ(l_frame.xbLockable->checkState() == Qt::Checked, GetParam().bRelockable);
}

// Locked or relockable opens up the key tag, and a key tag the auto remove box. A required key
// switches off both difficulty fields, as in "xxxx..". A key that is taken away rules out
// relocking: the box starts checked in "xxxx" and ends unchecked and disabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, SituatedLock,
    ::testing::Values(LockCase{"Nothing", "....", "", "x.....", false},
                      LockCase{"LockedWithoutKey", "x...", "", "xx.xx.", false},
                      LockCase{"LockedWithKey", "x...", "k", "xxxxx.", false},
                      LockCase{"Relockable", ".x..", "", "xx.xxx", true},
                      LockCase{"RelockableKeyRequired", ".x.x", "k", "xxxx..", true},
                      LockCase{"KeyTakenAndRequired", "xxxx", "k", ".xxx..", false},
                      LockCase{"GreyCountsAsUnchecked", "g...", "k", "x.....", false}),
    [](const ::testing::TestParamInfo<LockCase>& a_info) { return std::string(a_info.param.pName); });

class SituatedLockObjects : public qdv::test::SheetFixture {};

// Goes through two doors, then two placeables, then a single door on the frame used first. The
// single load has to replace the earlier list of objects.
TEST_F(SituatedLockObjects, SeveralDoorsAndPlaceablesKeepWhatDiffersUntilItIsSet)
{
    TQDDoor l_first;
    TQDDoor l_second;
    for (TQDDoor* l_pDoor : {&l_first, &l_second}) {
        l_pDoor->Locked = 1;
    }
    l_first.OpenLockDC = 20;
    l_second.OpenLockDC = 25;
    TfraSituatedLock l_frame(nullptr);
    l_frame.AddObject(&l_first);
    l_frame.AddObject(&l_second);
    // Differing difficulties appear as "0" here, not as a blank. The number is a display only, and
    // saving must not put it in place of 20 and 25.
    EXPECT_EQ(l_frame.eOpenLockDC->text(), QStringLiteral("0"));
    l_frame.SaveToObjects();
    EXPECT_EQ(l_first.OpenLockDC, 20);
    EXPECT_EQ(l_second.OpenLockDC, 25);
    Type(l_frame.eOpenLockDC, "30");
    // Type sends no Return, so the end of the edit is signalled by hand before saving.
    Q_EMIT l_frame.eOpenLockDC->editingFinished();
    l_frame.SaveToObjects();
    EXPECT_EQ(l_first.OpenLockDC, 30);
    EXPECT_EQ(l_second.OpenLockDC, 30);

    TQDPlaceable l_locked(false);
    TQDPlaceable l_open(false);
    l_locked.Locked = 1;
    TfraSituatedLock l_chests(nullptr);
    l_chests.AddObject(&l_locked);
    l_chests.AddObject(&l_open);
    EXPECT_EQ(l_chests.xbLocked->checkState(), Qt::PartiallyChecked);
    l_chests.SaveToObjects();
    EXPECT_EQ(l_locked.Locked, 1);
    EXPECT_EQ(l_open.Locked, 0);
    // The grey box becomes checked with one click, and the next save locks the placeable that was
    // open.
    l_chests.xbLocked->click();
    EXPECT_EQ(l_chests.xbLocked->checkState(), Qt::Checked);
    l_chests.SaveToObjects();
    EXPECT_EQ(l_open.Locked, 1);

    TQDDoor l_single;
    l_frame.LoadFromObject(&l_first);
    Type(l_frame.eKeyName, "gate key");
    // Written to a door other than the loaded one, so the 30 found there was carried over by the
    // frame. The blank typed into the key tag is dropped.
    l_frame.SaveToObject(&l_single);
    EXPECT_STREQ(l_single.KeyName.CStr(), "gatekey") << "the key tag is a tag";
    EXPECT_EQ(l_single.OpenLockDC, 30);
    l_frame.SaveToObject(nullptr);
}

class SituatedDesc : public qdv::test::SheetFixture {};

// The page is blank because the texts differ, not because they are empty, so saving it untouched
// must keep "Oak" and "Iron". Once something is typed, that text replaces both.
TEST_F(SituatedDesc, DifferentDescriptionsShowNothingAndTypingGivesAllTheText)
{
    TQDDoor l_first;
    TQDDoor l_second;
    l_first.m_lsDescription.AddString(0, CTavString("Oak"));
    l_second.m_lsDescription.AddString(0, CTavString("Iron"));
    TfraSituatedDesc l_frame(nullptr);
    l_frame.AddObject(&l_first);
    l_frame.AddObject(&l_second);
    EXPECT_TRUE(l_frame.mDescription->toPlainText().isEmpty());
    l_frame.SaveToObjects();
    CTavString l_sText;
    l_second.m_lsDescription.GetString(0, l_sText);
    EXPECT_STREQ(l_sText.CStr(), "Iron");
    QTest::keyClicks(l_frame.mDescription, QStringLiteral("Worn"));
    l_frame.SaveToObjects();
    for (TQDDoor* l_pDoor : {&l_first, &l_second}) {
        l_pDoor->m_lsDescription.GetString(0, l_sText);
        EXPECT_STREQ(l_sText.CStr(), "Worn");
    }
    TQDDoor l_copy;
    l_frame.LoadFromObject(&l_first);
    l_frame.SaveToObject(&l_copy);
    // Compares the whole description, not just the one string read above.
    EXPECT_TRUE(l_copy.m_lsDescription == l_first.m_lsDescription);
}

class SituatedComments : public qdv::test::SheetFixture {};

// Return starts a new paragraph in the edit, and each of them has to be stored as a single "\n",
// with none added after the last line.
TEST_F(SituatedComments, ACommentKeepsItsLineBreaksAndDifferentOnesStayUntilTyped)
{
    TQDDoor l_door;
    TfraSituatedComments l_frame(nullptr);
    l_frame.LoadFromObject(&l_door);
    QTest::keyClicks(l_frame.mComments, QStringLiteral("one"));
    QTest::keyClick(l_frame.mComments, Qt::Key_Return);
    QTest::keyClicks(l_frame.mComments, QStringLiteral("two"));
    QTest::keyClick(l_frame.mComments, Qt::Key_Return);
    QTest::keyClicks(l_frame.mComments, QStringLiteral("three"));
    l_frame.SaveToObject(&l_door);
    EXPECT_STREQ(l_door.Comment.CStr(), "one\ntwo\nthree");

    // The second door's comment differs from the three lines just stored, so the page for both
    // starts blank and writes nothing until keys arrive.
    TQDDoor l_other;
    l_other.Comment = "Other";
    TfraSituatedComments l_both(nullptr);
    l_both.AddObject(&l_door);
    l_both.AddObject(&l_other);
    EXPECT_TRUE(l_both.mComments->toPlainText().isEmpty());
    l_both.SaveToObjects();
    EXPECT_STREQ(l_other.Comment.CStr(), "Other");
    QTest::keyClicks(l_both.mComments, QStringLiteral("Same"));
    l_both.SaveToObjects();
    EXPECT_STREQ(l_door.Comment.CStr(), "Same");
    EXPECT_STREQ(l_other.Comment.CStr(), "Same");
}

}  // namespace situatedframes_test
