// The trigger sheet: its kinds and the controls they rule, the cursor list, the event scripts and
// their checks, blueprint saving, placed triggers edited two or three at a time; and the editor of
// several doors or placeables.
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/dlglocstring.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/situatedframebasic.h"
#include "qdtoolset/situatedframelock.h"
#include "qdtoolset/situatedframescripts.h"
#include "qdtoolset/situatedmultieditor.h"
#include "qdtoolset/trapframe.h"
#include "triggersheetfixture.h"

namespace {

using qdv::test::TriggerSheetFixture;

// Sends real key events, so handlers that react only to user edits run, which setText would not
// trigger. Backspace removes the selected text, so an empty a_pText just clears the field.
void Type(QLineEdit* a_pEdit, const char* a_pText)
{
    a_pEdit->setFocus();
    a_pEdit->selectAll();
    QTest::keyClick(a_pEdit, Qt::Key_Backspace);
    QTest::keyClicks(a_pEdit, QString::fromLatin1(a_pText));
}

// A page that is not in the tab widget has index -1, which also counts as not shown.
bool TabShown(const TdlgTriggerEdit& a_sheet, QWidget* a_pPage)
{
    return a_sheet.pcMain->isTabVisible(a_sheet.pcMain->indexOf(a_pPage));
}

// Adds a single string under 0, so two names built from the same text compare equal.
CTavLocString Name(const char* a_pText)
{
    CTavLocString l_name;
    l_name.AddString(0, CTavString(a_pText));
    return l_name;
}

// ---- Kinds and blueprints ----

class TriggerDialog : public TriggerSheetFixture {};

TEST_F(TriggerDialog, ANewTrapShowsTheTrapPageAndIsSavedAsATrapWithCursorZero)
{
    // Mode 1 starts a new blueprint from base_trig. That name is taken, so the sheet proposes the
    // next free one, base_trig001.
    auto l_pSheet = BlueprintSheet("base_trig", 1);
    EXPECT_EQ(l_pSheet->eTemplateName->text(), QStringLiteral("base_trig001"));
    EXPECT_FALSE(l_pSheet->eTemplateName->isReadOnly()) << "a new blueprint takes a name";
    EXPECT_FALSE(TabShown(*l_pSheet, l_pSheet->tsTrap));
    ChooseKind(*l_pSheet, "Trap");
    EXPECT_TRUE(TabShown(*l_pSheet, l_pSheet->tsTrap));
    EXPECT_FALSE(TabShown(*l_pSheet, l_pSheet->tsAreaTransition));
    EXPECT_FALSE(l_pSheet->cbCursor->isEnabled());
    EXPECT_EQ(l_pSheet->cbCursor->currentIndex(), 0);
    // Row 1 is Fire in the fixture's trap table, whose SetDC is 20. The detection DC is then set
    // to 22 so that the saved value can be told from the table's.
    l_pSheet->TrapFrame->SelectTrapRow(1);
    l_pSheet->TrapFrame->DetectionDC->SetValue(22);
    l_pSheet->bOkClick();
    ASSERT_EQ(l_pSheet->result(), QDialog::Accepted) << m_prompter.Texts().join(' ').toStdString();
    EXPECT_STREQ(l_pSheet->CurrentResRef().GetResRefStr().CStr(), "base_trig001");

    TQDTriggerTemplate l_saved;
    // Reads the file back instead of asking the sheet, so the checks below cover what was really
    // saved.
    ASSERT_EQ(l_saved.Load(CTavString("base_trig001"), TdlgTriggerEdit::kResType), 1);
    EXPECT_EQ(l_saved.Type, 2);
    EXPECT_EQ(l_saved.TrapFlag, 1);
    EXPECT_EQ(l_saved.Cursor, 0);
    EXPECT_EQ(l_saved.TrapType, 1);
    EXPECT_EQ(l_saved.TrapDetectDC, 22);
    // The category comes along from base_trig, which has 1, so OK passes without a category being
    // chosen here.
    EXPECT_EQ(l_saved.m_nPaletteID, 1u);
    EXPECT_STREQ(l_saved.Tag.CStr(), "base_trig") << "the copied tag stays";
}

TEST_F(TriggerDialog, TheKindRulesCursorFactionAndPages)
{
    auto l_pSheet = BlueprintSheet("base_trig", 1);
    // This kind forces cursor item 1 and locks the list, whereas a trap forces item 0.
    ChooseKind(*l_pSheet, "Area Transition");
    EXPECT_EQ(l_pSheet->cbCursor->currentIndex(), 1);
    EXPECT_FALSE(l_pSheet->cbCursor->isEnabled());
    EXPECT_FALSE(l_pSheet->cbFaction->isEnabled());
    EXPECT_FALSE(TabShown(*l_pSheet, l_pSheet->tsAreaTransition)) << "a blueprint's destination is per placed trigger";

    // A generic trigger with an OnClick script on cursor 0 moves to 2 when its type is chosen again.
    l_pSheet->cbScripts[TdlgTriggerEdit::kOnClick]->setEditText(QStringLiteral("tr_click"));
    ChooseKind(*l_pSheet, "Generic");
    l_pSheet->cbCursor->setCurrentIndex(0);
    // Choosing the entry that is already current changes no index, so the rule runs only because
    // ChooseKind calls cbTriggerTypeChange itself. It finds a click script with cursor 0 and moves
    // the cursor to 2.
    ChooseKind(*l_pSheet, "Generic");
    EXPECT_TRUE(l_pSheet->cbFaction->isEnabled());
    EXPECT_TRUE(l_pSheet->cbCursor->isEnabled());
    EXPECT_EQ(l_pSheet->cbCursor->currentIndex(), 2);

    // Emptying OnClick takes the cursor away; choosing a script again gives item 2.
    QLineEdit* l_pOnClick = l_pSheet->cbScripts[TdlgTriggerEdit::kOnClick]->lineEdit();
    // Typed rather than set, so the cursor has to follow the edit itself, without the kind being
    // chosen again.
    Type(l_pOnClick, "");
    EXPECT_EQ(l_pSheet->cbCursor->currentIndex(), 0);
    EXPECT_FALSE(l_pSheet->cbCursor->isEnabled());
    Type(l_pOnClick, "tr_click");
    EXPECT_EQ(l_pSheet->cbCursor->currentIndex(), 2);
    EXPECT_TRUE(l_pSheet->cbCursor->isEnabled());
}

TEST_F(TriggerDialog, ACategoryIsNeededAndAFailedWriteIsReported)
{
    TQDTriggerTemplate l_loose;
    // 255 means no palette category, and OK refuses the blueprint for it. Strings that the
    // fixture's talk table lacks appear as their number, hence #67083 below.
    l_loose.m_nPaletteID = 255;
    WriteBlueprint("loose_trig", l_loose);
    auto l_pSheet = BlueprintSheet("loose_trig", 0);
    l_pSheet->bOkClick();
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_EQ(m_prompter.Texts()[0], QStringLiteral("#67083"));

    // An empty template name leaves OK disabled.
    auto l_pNew = BlueprintSheet("base_trig", 1);
    l_pNew->eTemplateName->setText(QString());
    EXPECT_FALSE(l_pNew->bOk->isEnabled());
}

TEST_F(TriggerDialog, TheCursorListDrawsItsPicturesAndSkipsRowsWithout)
{
    auto l_pSheet = BlueprintSheet("base_trig", 0);
    QComboBox* l_pCursors = l_pSheet->cbCursor;
    // Row 0 has no picture either but stays as the "No cursor" item, while row 3 is dropped. Rows
    // and items agree up to 2, and row 4 becomes item 3, so an item index must not be taken for a
    // table row.
    ASSERT_EQ(l_pCursors->count(), 4) << "the row without a picture adds no item";
    EXPECT_EQ(l_pCursors->itemText(0), QStringLiteral("No cursor"));
    ASSERT_EQ(l_pSheet->CursorPictures().size(), 4u);
    EXPECT_EQ(l_pSheet->CursorPictures()[3].pixelColor(10, 10), QColor(0, 0, 255)) << "row 4 is item 3";

    // Paints one item through the list's own delegate into an image, so the drawing can be checked
    // pixel by pixel without opening the list. The image starts black, which shows where the
    // delegate painted nothing.
    const auto l_draw = [&](int a_nItem, bool a_bSelected) {
        QImage l_image(120, TdlgTriggerEdit::kCursorItemHeight, QImage::Format_RGB32);
        l_image.fill(Qt::black);
        QPainter l_painter(&l_image);
        QStyleOptionViewItem l_option;
        l_option.rect = QRect(0, 0, 120, TdlgTriggerEdit::kCursorItemHeight);
        l_option.palette = l_pCursors->palette();
        l_option.state = QStyle::State_Enabled | (a_bSelected ? QStyle::State_Selected : QStyle::State_None);
        l_pCursors->itemDelegate()->paint(&l_painter, l_option, l_pCursors->model()->index(a_nItem, 0));
        // Ended by hand because the image is handed back while the painter still exists.
        l_painter.end();
        return l_image;
    };
    const QImage l_selected = l_draw(1, true);
    // The picture is 32 by 32 and starts at (1, 1), so it covers 1 to 32 both ways. (0, 0) lies
    // just outside it, (1, 1) and (32, 32) are its corners, and (100, 20) is the background to its
    // right.
    EXPECT_EQ(l_selected.pixelColor(0, 0), l_pCursors->palette().color(QPalette::Highlight));
    EXPECT_EQ(l_selected.pixelColor(1, 1), QColor(255, 0, 0)) << "the picture one pixel in";
    EXPECT_EQ(l_selected.pixelColor(32, 32), QColor(255, 0, 0));
    EXPECT_EQ(l_selected.pixelColor(100, 20), l_pCursors->palette().color(QPalette::Highlight));
    const QImage l_plain = l_draw(2, false);
    EXPECT_EQ(l_plain.pixelColor(100, 20), l_pCursors->palette().color(QPalette::Base));
    EXPECT_EQ(l_plain.pixelColor(5, 5), QColor(0, 255, 0));
}

// ---- Event scripts ----

class TriggerEvents : public TriggerSheetFixture {};

TEST_F(TriggerEvents, AnUnknownScriptBlocksOkUntilItIsCleared)
{
    auto l_pSheet = BlueprintSheet("base_trig", 0);
    QLineEdit* l_pOnEnter = l_pSheet->cbScripts[TdlgTriggerEdit::kOnEnter]->lineEdit();
    // No script of this name exists in the module, while the fixture writes tr_enter.nss, so the
    // second OK goes through on the same sheet.
    Type(l_pOnEnter, "nosuch");
    l_pSheet->bOkClick();
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#67123"));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("#63838"));
    Type(l_pOnEnter, "tr_enter");
    l_pSheet->bOkClick();
    EXPECT_EQ(l_pSheet->result(), QDialog::Accepted);
    TQDTriggerTemplate l_saved;
    ASSERT_EQ(l_saved.Load(CTavString("base_trig"), TdlgTriggerEdit::kResType), 1);
    EXPECT_STREQ(l_saved.ScriptOnEnter.GetResRefStr().CStr(), "tr_enter");
}

TEST_F(TriggerEvents, AScriptTheModuleHasOnlyCompiledIsOffered)
{
    // The length is given because the data holds zero bytes: 9 characters, 3 zeros and one last
    // byte make 13. Without it the string would end after the ninth. The file is written before
    // the sheet is made, so that the script lists can take it in, and there is no .nss beside it.
    ASSERT_TRUE(WriteWorkFile("tr_compiled.ncs", std::string("NCS V1.0B\0\0\0\x0d", 13)));
    auto l_pSheet = BlueprintSheet("base_trig", 0);
    QComboBox* l_pOnEnter = l_pSheet->cbScripts[TdlgTriggerEdit::kOnEnter];
    EXPECT_GE(l_pOnEnter->findText(QStringLiteral("tr_compiled")), 0);
    Type(l_pOnEnter->lineEdit(), "tr_compiled");
    l_pSheet->bOkClick();
    EXPECT_EQ(l_pSheet->result(), QDialog::Accepted) << m_prompter.Texts().join('|').toStdString();
    TQDTriggerTemplate l_saved;
    ASSERT_EQ(l_saved.Load(CTavString("base_trig"), TdlgTriggerEdit::kResType), 1);
    EXPECT_STREQ(l_saved.ScriptOnEnter.GetResRefStr().CStr(), "tr_compiled");
}

TEST_F(TriggerEvents, TypingANameLeavesAResrefAndShowsTheNote)
{
    auto l_pSheet = BlueprintSheet("base_trig", 0);
    EXPECT_TRUE(l_pSheet->stStatusNote->text().isEmpty());
    QComboBox* l_pOnExit = l_pSheet->cbScripts[TdlgTriggerEdit::kOnExit];
    // The capitals and the space are there to break the resref rules. The test asks only that the
    // field ends up valid and without a space, not for one exact spelling.
    Type(l_pOnExit->lineEdit(), "My Script");
    EXPECT_TRUE(IsValidResRef(QStringToTav(l_pOnExit->currentText()))) << l_pOnExit->currentText().toStdString();
    EXPECT_FALSE(l_pOnExit->currentText().contains(QLatin1Char(' ')));
    EXPECT_EQ(l_pSheet->stStatusNote->text(), QStringLiteral("#67125"));
    EXPECT_TRUE(l_pSheet->IsScriptMarked(TdlgTriggerEdit::kOnExit));
    // Marks are kept per event, so a corrected OnExit leaves OnEnter unmarked.
    EXPECT_FALSE(l_pSheet->IsScriptMarked(TdlgTriggerEdit::kOnEnter));
}

TEST_F(TriggerEvents, ANewBlueprintOntoAnExistingNameIsRefused)
{
    auto l_pSheet = BlueprintSheet("base_trig", 1);
    // Sets a category so that only the name can be the reason for the refusal, which keeps the
    // existing base_trig from being overwritten.
    l_pSheet->SetPaletteId(1);
    l_pSheet->eTemplateName->setText(QStringLiteral("base_trig"));
    l_pSheet->bOkClick();
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#57960"));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("#57961"));
}

TEST_F(TriggerEvents, TheHighlightHeightIsClampedAndANonNumberRestored)
{
    auto l_pSheet = BlueprintSheet("base_trig", 0);
    // The fixture sets no height on base_trig, so 3.0 is the template's default.
    EXPECT_EQ(l_pSheet->eHighlightHeight->text(), QStringLiteral("3.0"));
    NumberEdit* l_pHeight = l_pSheet->HighlightHeight;
    // Enter and Exit are called by hand around each edit, in place of the focus coming and going;
    // the text is checked and rewritten by the time Exit returns. 12 becomes the upper limit 10.0,
    // and "abc" gives way to the last good value.
    l_pHeight->Enter();
    l_pSheet->eHighlightHeight->setText(QStringLiteral("12"));
    l_pHeight->Exit();
    EXPECT_EQ(l_pSheet->eHighlightHeight->text(), QStringLiteral("10.0"));
    // The spin box counts tenths: 100 stands for 10.0, and setting 15 shows 1.5.
    EXPECT_EQ(l_pSheet->udHighlightHeight->value(), 100);
    l_pHeight->Enter();
    l_pSheet->eHighlightHeight->setText(QStringLiteral("abc"));
    l_pHeight->Exit();
    EXPECT_EQ(l_pSheet->eHighlightHeight->text(), QStringLiteral("10.0"));
    l_pSheet->udHighlightHeight->setValue(15);
    EXPECT_EQ(l_pSheet->eHighlightHeight->text(), QStringLiteral("1.5"));
}

TEST_F(TriggerEvents, AnExistingBlueprintKeepsItsKindAndAScriptSetKeepsWhatItLacks)
{
    auto l_pSheet = BlueprintSheet("base_trig", 0);
    EXPECT_FALSE(l_pSheet->cbTriggerType->isEnabled());
    EXPECT_TRUE(l_pSheet->eTemplateName->isReadOnly());
    // isHidden reports whether the button itself was hidden, so the check does not depend on the
    // dialog being on screen.
    EXPECT_FALSE(l_pSheet->bUpdateInstancesInArea->isHidden());
    l_pSheet->cbScripts[TdlgTriggerEdit::kOnExit]->setEditText(QStringLiteral("tr_exit"));
    // The set names no OnExit, so loading it must fill the two events it has and leave tr_exit,
    // entered above, in place.
    ASSERT_TRUE(m_install.WriteFile("scripttemplates/set.ini", "[ResRefs]\nOnClick=tr_click\nOnEnter=tr_enter\n"));
    l_pSheet->LoadScriptSet(QString::fromStdString(m_install.Path("scripttemplates/set.ini")));
    EXPECT_EQ(l_pSheet->cbScripts[TdlgTriggerEdit::kOnClick]->currentText(), QStringLiteral("tr_click"));
    EXPECT_EQ(l_pSheet->cbScripts[TdlgTriggerEdit::kOnEnter]->currentText(), QStringLiteral("tr_enter"));
    EXPECT_EQ(l_pSheet->cbScripts[TdlgTriggerEdit::kOnExit]->currentText(), QStringLiteral("tr_exit"));
}

// ---- Placed triggers ----

class PlacedTriggers : public TriggerSheetFixture {
protected:
    // Gives the triggers the same tag and template, so a sheet on several of them finds only the
    // differences a test adds. This runs before SetUp writes base_trig, which is fine as only the
    // name is stored here.
    PlacedTriggers()
    {
        for (auto& l_pTrigger : m_triggers) {
            l_pTrigger = std::make_unique<TQDTriggerInstance>();
            l_pTrigger->TemplateResRef = CResRef("base_trig");
            l_pTrigger->Tag = CTavString("same");
        }
    }
    // Hands out plain pointers to the first a_nCount triggers; a_nCount must be 1 to 3, as
    // PlacedSheet takes the front one and the array holds three.
    std::vector<TQDTriggerInstance*> Triggers(size_t a_nCount)
    {
        std::vector<TQDTriggerInstance*> l_list;
        for (size_t l_n = 0; l_n < a_nCount; ++l_n) {
            l_list.push_back(m_triggers[l_n].get());
        }
        return l_list;
    }
    // Copies of the triggers as they are now, to compare with after OK.
    std::vector<std::unique_ptr<TQDTrigger>> Before(size_t a_nCount) const
    {
        std::vector<std::unique_ptr<TQDTrigger>> l_copies;
        for (size_t l_n = 0; l_n < a_nCount; ++l_n) {
            l_copies.push_back(std::make_unique<TQDTrigger>());
            l_copies.back()->CopyFrom(*m_triggers[l_n]);
        }
        return l_copies;
    }
    // The fixture owns the triggers for the whole test; sheets only point to them and are
    // destroyed first, as locals of the test body.
    std::unique_ptr<TQDTriggerInstance> m_triggers[3];
};

TEST_F(PlacedTriggers, OneTagAndTwoFactionsShowTheTagAndOkKeepsBoth)
{
    m_triggers[0]->Faction = 1;
    m_triggers[1]->Faction = 2;
    m_triggers[0]->HighlightHeight = 1.5f;
    m_triggers[1]->HighlightHeight = 2.0f;
    m_triggers[0]->TrapDetectDC = 12;
    m_triggers[1]->TrapDetectDC = 30;
    // Taken after the differences are set and before the sheet opens, so any field that OK levels
    // out between the two triggers shows up in IsEqual.
    const auto l_before = Before(2);
    auto l_pSheet = PlacedSheet(Triggers(2));
    EXPECT_EQ(l_pSheet->eTag->text(), QStringLiteral("same"));
    // Factions 1 and 2 have no common entry to show, so nothing is selected, and OK must take that
    // as "leave alone" and not as a value.
    EXPECT_EQ(l_pSheet->cbFaction->currentIndex(), -1);
    EXPECT_TRUE(l_pSheet->ePaletteCategory->isHidden());
    l_pSheet->bOkClick();
    ASSERT_EQ(l_pSheet->result(), QDialog::Accepted);
    for (size_t l_n = 0; l_n < 2; ++l_n) {
        EXPECT_TRUE(m_triggers[l_n]->IsEqual(*l_before[l_n])) << "trigger " << l_n;
    }
    EXPECT_FLOAT_EQ(m_triggers[0]->HighlightHeight, 1.5f);
    EXPECT_FLOAT_EQ(m_triggers[1]->HighlightHeight, 2.0f);
}

TEST_F(PlacedTriggers, HeightsAndChecksTheAuthorTouchedReachBoth)
{
    m_triggers[0]->AutoRemoveKey = 1;
    m_triggers[0]->HighlightHeight = 1.5f;
    m_triggers[1]->HighlightHeight = 2.0f;
    auto l_pSheet = PlacedSheet(Triggers(2));
    // Only the first trigger has the flag, so the box opens half checked. One click makes it fully
    // checked, and from then on it counts as touched and is written to both.
    EXPECT_EQ(l_pSheet->xbAutoRemoveKey->checkState(), Qt::PartiallyChecked);
    // The click goes near the left edge, where the check mark is, because a box wider than its
    // label need not react to a click in its middle.
    QTest::mouseClick(l_pSheet->xbAutoRemoveKey, Qt::LeftButton, {},
                      QPoint(8, l_pSheet->xbAutoRemoveKey->height() / 2));
    ASSERT_EQ(l_pSheet->xbAutoRemoveKey->checkState(), Qt::Checked);
    Type(l_pSheet->eHighlightHeight, "4");
    // Ends the edit as leaving the field would, so the typed 4 is taken over as 4.0 before OK.
    l_pSheet->HighlightHeight->Exit();
    l_pSheet->bOkClick();
    for (size_t l_n = 0; l_n < 2; ++l_n) {
        EXPECT_EQ(m_triggers[l_n]->AutoRemoveKey, 1) << "trigger " << l_n;
        EXPECT_FLOAT_EQ(m_triggers[l_n]->HighlightHeight, 4.0f) << "trigger " << l_n;
    }
}

TEST_F(PlacedTriggers, AnEmptiedNameIsNeverWritten)
{
    m_triggers[0]->LocalizedName = Name("Gate");
    auto l_pSheet = PlacedSheet(Triggers(1));
    EXPECT_EQ(l_pSheet->eDisplayName->text(), QStringLiteral("Gate"));
    Type(l_pSheet->eDisplayName, "");
    l_pSheet->bOkClick();
    ASSERT_EQ(l_pSheet->result(), QDialog::Accepted);
    // OK is accepted, yet the emptied field is ignored and the trigger keeps its old name.
    EXPECT_TRUE(m_triggers[0]->LocalizedName == Name("Gate"));
}

TEST_F(PlacedTriggers, AChangedOnEnterReachesAllThreeAndNoOtherScript)
{
    const char* l_aExits[] = {"tr_exit", "tr_click", ""};
    for (size_t l_n = 0; l_n < 3; ++l_n) {
        m_triggers[l_n]->ScriptOnExit = CResRef(l_aExits[l_n]);
        // The same names in reverse order: OnExit holds tr_exit, tr_click and nothing, OnClick
        // holds nothing, tr_click and tr_exit. Each event thus differs between the triggers, and a
        // value written to the wrong trigger or event is noticed.
        m_triggers[l_n]->OnClick = CResRef(l_aExits[2 - l_n]);
    }
    auto l_pSheet = PlacedSheet(Triggers(3));
    // An empty box here means that the scripts differ. Since it is never edited, OK must not write
    // the empty text over them.
    EXPECT_TRUE(l_pSheet->cbScripts[TdlgTriggerEdit::kOnExit]->currentText().isEmpty());
    Type(l_pSheet->cbScripts[TdlgTriggerEdit::kOnEnter]->lineEdit(), "tr_enter");
    l_pSheet->bOkClick();
    ASSERT_EQ(l_pSheet->result(), QDialog::Accepted);
    for (size_t l_n = 0; l_n < 3; ++l_n) {
        EXPECT_STREQ(m_triggers[l_n]->ScriptOnEnter.GetResRefStr().CStr(), "tr_enter");
        EXPECT_STREQ(m_triggers[l_n]->ScriptOnExit.GetResRefStr().CStr(), l_aExits[l_n]);
        EXPECT_STREQ(m_triggers[l_n]->OnClick.GetResRefStr().CStr(), l_aExits[2 - l_n]);
    }
}

TEST_F(PlacedTriggers, SeveralTriggersHideTheVariablesAndWriteNone)
{
    m_triggers[0]->m_pVarTable = std::make_unique<TQDScriptVariableTable>();
    m_triggers[0]->m_pVarTable->Add(std::make_unique<TQDScriptVariable>(CTavString("guards"), int32_t{3}));
    auto l_pSheet = PlacedSheet(Triggers(2));
    EXPECT_TRUE(l_pSheet->bVariablesEdit->isHidden());
    EXPECT_TRUE(l_pSheet->stVariables->isHidden());
    l_pSheet->bOkClick();
    ASSERT_NE(m_triggers[0]->m_pVarTable, nullptr);
    EXPECT_EQ(m_triggers[0]->m_pVarTable->GetCount(), 1);
    // The second trigger may have no table or an empty one; what matters is that "guards" was not
    // copied to it.
    EXPECT_TRUE(m_triggers[1]->m_pVarTable == nullptr || m_triggers[1]->m_pVarTable->GetCount() == 0);
    // With a single trigger the button is back, so it is the number of triggers that hides it.
    auto l_pOne = PlacedSheet(Triggers(1));
    EXPECT_FALSE(l_pOne->bVariablesEdit->isHidden());
}

// ---- Several doors or placeables ----

class SituatedMultiEditor : public TriggerSheetFixture {
protected:
    // Makes the doors differ on purpose: hit points 10, 11, 12, current ones 5, 6, 7, locked 0, 1,
    // 0, and keys key_a, key_b, key_b. If OK spread one door's value to the others, the comparison
    // with a copy would fail.
    SituatedMultiEditor()
    {
        const char* l_aNames[] = {"North", "South", "East"};
        for (size_t l_n = 0; l_n < 3; ++l_n) {
            m_doors[l_n] = std::make_unique<TQDDoorInstance>();
            m_doors[l_n]->LocalizedName = Name(l_aNames[l_n]);
            m_doors[l_n]->Tag = CTavString(l_aNames[l_n]);
            m_doors[l_n]->HP = static_cast<int16_t>(10 + l_n);
            m_doors[l_n]->CurrentHP = static_cast<int16_t>(5 + l_n);
            m_doors[l_n]->Locked = static_cast<uint8_t>(l_n % 2);
            m_doors[l_n]->KeyName = CTavString(l_n == 0 ? "key_a" : "key_b");
        }
    }
    // Adds the first a_nDoors doors, at most three, one after another. The editor keeps working on
    // the doors themselves, so OK changes m_doors directly.
    std::unique_ptr<TdlgSituatedMultiEditor> Editor(size_t a_nDoors)
    {
        auto l_pEditor = std::make_unique<TdlgSituatedMultiEditor>(nullptr);
        for (size_t l_n = 0; l_n < a_nDoors; ++l_n) {
            l_pEditor->AddObject(m_doors[l_n].get());
        }
        return l_pEditor;
    }
    // A snapshot that later edits do not touch; tests may also adjust it to the state they expect
    // and then compare the whole door.
    std::unique_ptr<TQDDoor> Copy(size_t a_nDoor) const
    {
        auto l_pCopy = std::make_unique<TQDDoor>();
        l_pCopy->CopyFrom(*m_doors[a_nDoor]);
        return l_pCopy;
    }
    std::unique_ptr<TQDDoorInstance> m_doors[3];
};

// Relocking is taken away only when auto-remove and key-required are both set on all edited doors.
// In the pair, door 0 has neither, so both doors keep Lockable at 1.
TEST_F(SituatedMultiEditor, OkAtOnceChangesNothingButTheRelockRule)
{
    for (size_t l_n = 0; l_n < 2; ++l_n) {
        m_doors[l_n]->Lockable = 1;
    }
    m_doors[1]->AutoRemoveKey = 1;
    m_doors[1]->KeyRequired = 1;
    m_doors[2]->AutoRemoveKey = 1;
    m_doors[2]->KeyRequired = 1;
    m_doors[2]->Lockable = 1;
    const auto l_pFirst = Copy(0);
    const auto l_pSecond = Copy(1);
    auto l_pPair = Editor(2);
    EXPECT_EQ(l_pPair->pcMain->currentWidget(), l_pPair->tsBasic);
    l_pPair->bOKClick();
    EXPECT_EQ(l_pPair->result(), QDialog::Accepted);
    EXPECT_TRUE(m_doors[0]->IsEqual(*l_pFirst));
    EXPECT_TRUE(m_doors[1]->IsEqual(*l_pSecond)) << "the auto-remove boxes differ: relocking stays as it was";

    // Both boxes set on every door: relocking goes.
    m_doors[0]->AutoRemoveKey = 1;
    m_doors[0]->KeyRequired = 1;
    m_doors[1]->Lockable = 1;
    // Copied before OK; clearing Lockable in the copy afterwards gives the expected door, so
    // IsEqual proves that this is the only change.
    const auto l_pThird = Copy(2);
    auto l_pAll = Editor(3);
    l_pAll->bOKClick();
    for (size_t l_n = 0; l_n < 3; ++l_n) {
        EXPECT_EQ(m_doors[l_n]->Lockable, 0) << "door " << l_n;
    }
    l_pThird->Lockable = 0;
    EXPECT_TRUE(m_doors[2]->IsEqual(*l_pThird)) << "and nothing else changes";
}

TEST_F(SituatedMultiEditor, ATypedNameReachesAllThreeAndNothingElse)
{
    std::unique_ptr<TQDDoor> l_before[3];
    for (size_t l_n = 0; l_n < 3; ++l_n) {
        l_before[l_n] = Copy(l_n);
    }
    auto l_pEditor = Editor(3);
    // The three names differ, so the field starts empty; only typing into it makes OK write a
    // name.
    EXPECT_TRUE(l_pEditor->fraSituatedBasic1->eName->text().isEmpty());
    EXPECT_TRUE(l_pEditor->fraSituatedBasic1->eHardness->isHidden());
    Type(l_pEditor->fraSituatedBasic1->eName, "Gate");
    l_pEditor->bOKClick();
    for (size_t l_n = 0; l_n < 3; ++l_n) {
        EXPECT_TRUE(m_doors[l_n]->LocalizedName == Name("Gate")) << "door " << l_n;
        // Puts the one expected change into the old copy, so comparing whole doors also shows that
        // HP, tags, locks and keys, which differ from door to door, stayed as they were.
        l_before[l_n]->LocalizedName = Name("Gate");
        EXPECT_TRUE(m_doors[l_n]->IsEqual(*l_before[l_n])) << "door " << l_n;
    }
}

TEST_F(SituatedMultiEditor, APlaceableSwitchesTheEventsAndTheCaption)
{
    auto l_pEditor = Editor(1);
    EXPECT_TRUE(l_pEditor->fraSituatedScripts1->IsRowVisible(TfraSituatedScripts::kOnFailToOpen));
    EXPECT_FALSE(l_pEditor->fraSituatedScripts1->IsRowVisible(TfraSituatedScripts::kOnUsed));
    const QString l_sDoors = l_pEditor->windowTitle();
    TQDPlaceableInstance l_chest;
    // The rows and the caption have to follow each AddObject, not just the first object: with a
    // placeable beside the door, OnUsed appears and OnFailToOpen goes.
    l_pEditor->AddObject(&l_chest);
    EXPECT_EQ(l_pEditor->windowTitle(), QStringLiteral("#7691"));
    EXPECT_NE(l_sDoors, l_pEditor->windowTitle());
    EXPECT_TRUE(l_pEditor->fraSituatedScripts1->IsRowVisible(TfraSituatedScripts::kOnUsed));
    EXPECT_FALSE(l_pEditor->fraSituatedScripts1->IsRowVisible(TfraSituatedScripts::kOnFailToOpen));
}

}  // namespace
