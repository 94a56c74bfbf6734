/*
 * Checks the editor's shared helpers: name and tag rules, numbers, sorted name lists, edit fields,
 * override warnings, script compiling, folder walks and file queries. Pure functions run through
 * tables of cases in plain tests, while the others use a fixture with an installation and a work
 * folder. Dialogs do not wait for a user: WarningAnswer::Run is installed as the warning runner,
 * records what was shown and clicks the button the test chose, and ScriptedPrompter answers
 * messages and folder choices. The talk table holds numbered strings, so an expected text such as
 * "#83294" tells which string was used.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "qdtoolset/qdthakpaklist.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/warning.h"
#include "tavbase/tlktable.h"
#include "testsupport/erfwriter.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

CTavString Tav(const char* a_pText)
{
    return CTavString(a_pText);
}

TEST(ResRefRules, MakeValidResRefDropsOrReplacesAndFallsBackToTheDefault)
{
    // With replacement 0 invalid characters are dropped, and the default is taken if the text was
    // bad or nothing is left. The limit of 16 then counts characters kept: the 33 characters of "a
    // b c ... q" still give a to p. With a replacement it counts characters read, so the '!' in
    // place 18 is not seen and the default is not used.
    struct {
        const char* m_pText;
        char m_cReplacement;
        const char* m_pDefault;
        const char* m_pExpected;
    } const l_cases[] = {
        {"My Sword!", 0, "item", "item"},  // the '!' marks the text bad
        {"My Sword", 0, "item", "mysword"},  // spaces are compacted silently
        {"   ", 0, "item", "item"},
        {"abcdefghijklmnopqrstuvwxyz", 0, "", "abcdefghijklmnop"},  // 16 characters at most
        {"a-b", 0, "", "ab"},
        {"a b c d e f g h i j k l m n o p q", 0, "", "abcdefghijklmnop"},
        {"sword!", 0, "", "sword"},  // bad without a default
        {"", 0, "door", "door"},
        {"   ", 0, "", ""},
        {"\xE9p\xE9\x65", 0, "", "pe"},                           // bytes above 127 are invalid
        {"my sword", '_', "", "my_sword"},                        // replace mode keeps places
        {"abcdefghijklmnopq!", '_', "item", "abcdefghijklmnop"},  // only 16 looked at: not bad
        {"ab!d", '_', "item", "item"},
    };
    for (const auto& l_case : l_cases) {
        EXPECT_STREQ(MakeValidResRef(l_case.m_pText, l_case.m_cReplacement, l_case.m_pDefault).GetTextStatic(),
                     l_case.m_pExpected)
            << l_case.m_pText;
    }
    // Capital letters and the empty name count as valid here, although MakeValidResRef turns
    // letters small. The length limit lies between the 16 letters up to p in this list and the 17
    // up to q in the next.
    for (const char* l_pValid : {"MyName", "", "Goblin_01", "abcdefghijklmnop"}) {
        EXPECT_TRUE(IsValidResRef(l_pValid)) << l_pValid;
    }
    for (const char* l_pInvalid : {"my name", "abcdefghijklmnopq", "a-b"}) {
        EXPECT_FALSE(IsValidResRef(l_pInvalid)) << l_pInvalid;
    }
    EXPECT_STREQ(ResRefToString(CResRef("Chest_A")).CStr(), "chest_a");
}

TEST(ResRefRules, TagsKeepCaseAndReservedPrefixesAreRecognised)
{
    EXPECT_STREQ(MakeValidTag(Tav("My Tag-01"), 0).CStr(), "MyTag01");
    // Tags are cut at 32 characters: 26 capitals and a to f remain of the 36 given.
    EXPECT_STREQ(MakeValidTag(Tav("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij"), 0).CStr(),
                 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef");
    // In replace mode a tag has no default to fall back to, so both the space and the '!' become
    // '_'.
    EXPECT_STREQ(MakeValidTag(Tav("a b!"), '_').CStr(), "a_b_");
    EXPECT_STREQ(MakeValidTag(Tav("!!"), 0).CStr(), "");

    // The prefix is compared without regard to case and must include its underscore. After an x a
    // digit is needed, so "x2_" is cut off while "x_" and "xa_" stay. A name that is only a prefix
    // becomes empty.
    struct {
        const char* m_pName;
        const char* m_pStripped;
    } const l_strips[] = {{"QD_ARMOR", "ARMOR"}, {"plc_chest", "chest"}, {"x2_sword", "sword"},
                          {"x_sword", "x_sword"}, {"xa_sword", "xa_sword"}, {"X0_", ""}, {"qd", "qd"}};
    for (const auto& l_case : l_strips) {
        EXPECT_STREQ(StripReservedPrefix(Tav(l_case.m_pName)).CStr(), l_case.m_pStripped) << l_case.m_pName;
    }
    // A bare "x1_" counts as free, since nothing follows the prefix, while "x1_a" is reserved.
    // "plcx" lacks the underscore and is free as well.
    struct {
        const char* m_pName;
        int32_t m_nFree;
    } const l_names[] = {{"x1_", 1}, {"x1_a", 0}, {"Qd_thing", 0}, {"plc_x", 0}, {"plcx", 1}, {"chest", 1}};
    for (const auto& l_case : l_names) {
        // Starts at a value that is neither answer, so a call that left it unset would be noticed.
        int32_t l_nFree = -1;
        // With the second argument true no question is asked and the call succeeds even for a
        // reserved name; only l_nFree tells the two cases apart.
        EXPECT_TRUE(ConfirmReservedResRefPrefix(CResRef(l_case.m_pName), true, l_nFree));
        EXPECT_EQ(l_nFree, l_case.m_nFree) << l_case.m_pName;
    }
    // The two functions go opposite ways within a pair of type numbers: 2024 is raised to 2025,
    // 2044 is lowered to 2043. A number that is already the wanted one stays, and 0xFFFF means
    // there is no match.
    EXPECT_EQ(NormalizeBlueprintResType(2024), 2025);
    EXPECT_EQ(NormalizeBlueprintResType(2051), 2051);
    EXPECT_EQ(StandardBlueprintResType(2044), 2043);
    EXPECT_EQ(StandardBlueprintResType(2058), 0xFFFF) << "waypoints have no pair";
    EXPECT_EQ(NormalizeBlueprintResType(2009), 0xFFFF);
}

TEST(ResRefRules, NumbersRoundParseAndFormatByFixedRules)
{
    // The expected values are those of adding 0.5 and cutting towards zero. So 2.5 becomes 3.0 and
    // gives 3, but -2.7 becomes -2.2 and gives -2, where rounding to the nearest number would give
    // -3.
    struct {
        float m_fValue;
        int32_t m_nRounded;
    } const l_rounds[] = {{0.49f, 0}, {0.5f, 1}, {2.5f, 3}, {-2.7f, -2}, {-0.2f, 0}, {7.0f, 7}};
    for (const auto& l_case : l_rounds) {
        EXPECT_EQ(RoundHalfUp(l_case.m_fValue), l_case.m_nRounded) << l_case.m_fValue;
    }
    // Empty text is read as zero and does not take the fallback. The fallback is for text that
    // does not begin with a number; leading spaces and trailing letters do no harm.
    EXPECT_FLOAT_EQ(ParseFloatOr(Tav(""), 1.5f), 0.0f);
    EXPECT_FLOAT_EQ(ParseFloatOr(Tav("abc"), 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(ParseFloatOr(Tav(" 2.25x"), 1.5f), 2.25f);
    // The second argument is the number of decimals: 1234 with 2 gives 12.34. The sign is kept
    // even where the whole part is zero, as in -0.5.
    EXPECT_STREQ(FixedPointToText(1234, 2).CStr(), "12.34");
    EXPECT_STREQ(FixedPointToText(-5, 1).CStr(), "-0.5");
    EXPECT_STREQ(FixedPointToText(7, 0).CStr(), "7");
    EXPECT_EQ(ClampValue(42, 1, 10), 10);
    EXPECT_EQ(ClampValue(-3, 1, 10), 1);
    EXPECT_FLOAT_EQ(ClampFloat(0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(ClampFloat(400.0f, -359.9f, 360.0f), 360.0f);
}

TEST(ResRefRules, NameNumberListsStaySortedWithoutDuplicates)
{
    TNameTypeList l_list;
    // The result is the place of the entry in the list, whether it was added now or was there
    // before.
    EXPECT_EQ(InsertNameTypeEntry(l_list, Tav("Beta"), 2), 0);
    EXPECT_EQ(InsertNameTypeEntry(l_list, Tav("alpha"), 9), 0);
    EXPECT_EQ(InsertNameTypeEntry(l_list, Tav("ALPHA"), 3), 0) << "case ignored, then the number";
    // The list is now ALPHA 3, alpha 9, Beta 2. The equal entry is found at 2 and the size stays
    // 3.
    EXPECT_EQ(InsertNameTypeEntry(l_list, Tav("beta"), 2), 2) << "already there";
    ASSERT_EQ(l_list.size(), 3u);
    EXPECT_EQ(l_list[0].m_nNumber, 3u);
    EXPECT_EQ(l_list[1].m_nNumber, 9u);
    int32_t l_nAt = -1;
    // On a miss the last argument receives the place where the entry would have to go: "gamma"
    // after all three, "Alpha" 5 between the numbers 3 and 9, and 0 in an empty list.
    EXPECT_EQ(FindNameTypeEntry(l_list, Tav("gamma"), 1, &l_nAt), -1);
    EXPECT_EQ(l_nAt, 3);
    EXPECT_EQ(FindNameTypeEntry(l_list, Tav("Alpha"), 5, &l_nAt), -1);
    EXPECT_EQ(l_nAt, 1);
    EXPECT_EQ(FindNameTypeEntry(TNameTypeList(), Tav("x"), 0, &l_nAt), -1);
    EXPECT_EQ(l_nAt, 0);
    // The Western code page's capital letters sort with their small ones, in any locale.
    EXPECT_EQ(CompareNameTypeEntries({Tav("\xC9t\xE9"), 1}, {Tav("\xE9T\xC9"), 1}), 0);
    // The name decides before the number, so "ab" with 9 comes before "abc" with 1.
    EXPECT_LT(CompareNameTypeEntries({Tav("ab"), 9}, {Tav("abc"), 1}), 0);

    TNameTypeList l_other;
    InsertNameTypeEntry(l_other, Tav("alpha"), 9);
    InsertNameTypeEntry(l_other, Tav("delta"), 1);
    // Of the two entries to merge, alpha 9 is already there, so only delta is added and takes the
    // last place.
    MergeNameTypeEntries(l_list, l_other);
    ASSERT_EQ(l_list.size(), 4u);
    EXPECT_STREQ(l_list[3].m_sName.CStr(), "delta");
}

// The warning dialog as the user answers it: the text and caption it showed, then the button and
// the "Never warn again" box the test chose.
struct WarningAnswer {
    // The members are static because Run is a static function and has no object to keep its record
    // in.
    static inline QString s_sText;
    static inline int s_nShown = 0;
    static inline bool s_bNeverAgain = false;
    static inline bool s_bYes = true;
    static inline bool s_bHadYesNo = false;

    static int Run(TdlgWarning& r_dialog)
    {
        ++s_nShown;
        s_sText = r_dialog.lWarning->text();
        // isVisibleTo tells whether the button would show once the dialog does. isVisible would be
        // false here for any button, because the dialog is not open yet.
        s_bHadYesNo = !r_dialog.bOk->isVisibleTo(&r_dialog);
        r_dialog.xbNoDisplay->setChecked(s_bNeverAgain);
        QPushButton* l_pButton = s_bHadYesNo ? (s_bYes ? r_dialog.bYes : r_dialog.bNo) : r_dialog.bOk;
        // exec blocks until the dialog closes, so the click is queued first and runs inside the
        // dialog's own event loop.
        QTimer::singleShot(0, l_pButton, [l_pButton] { l_pButton->click(); });
        return r_dialog.exec();
    }
    // Sets the answers for the next dialogs and clears the record. s_bHadYesNo is not cleared and
    // still describes the last dialog shown, so it means something only when s_nShown is above 0.
    static void Reset(bool a_bNeverAgain, bool a_bYes)
    {
        s_sText.clear();
        s_nShown = 0;
        s_bNeverAgain = a_bNeverAgain;
        s_bYes = a_bYes;
    }
};

// Puts the scripted warning runner in place for the length of a test. The runner and the hak list
// are global, so both are put back or emptied before the base teardown.
class ToolsetHelpers : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        m_previousRunner = SetWarningRunner(&WarningAnswer::Run);
    }
    void TearDown() override
    {
        SetWarningRunner(m_previousRunner);
        GetHakPakList().Clear();
        m_pTable.reset();
        ToolsetFixture::TearDown();
    }
    // Called only by tests that compare message texts. The 84000 entries cover the highest string
    // number expected here, 83294.
    void OpenTalkTable()
    {
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(84000)));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    }
    // Sends one key press per character, carrying the text but no key code. The field then behaves
    // as under a user's hands and emits textEdited, which setText would not do.
    static void Type(QWidget* a_pWidget, const QString& a_sText)
    {
        for (const QChar l_c : a_sText) {
            QKeyEvent l_press(QEvent::KeyPress, 0, Qt::NoModifier, QString(l_c));
            QCoreApplication::sendEvent(a_pWidget, &l_press);
        }
    }

    TWarningRunner m_previousRunner = nullptr;
    std::unique_ptr<CTlkTable> m_pTable;
};

TEST_F(ToolsetHelpers, NameFieldsAreRewrittenWhileTyping)
{
    QLineEdit l_edit;
    QObject::connect(&l_edit, &QLineEdit::textEdited, &l_edit, [&l_edit] { ValidateResRefEdit(&l_edit); });
    Type(&l_edit, QStringLiteral("Bad Name"));
    EXPECT_EQ(l_edit.text().toStdString(), "badname");
    // The caret must stand behind the rewritten text, or the next key would land in the wrong
    // place. "Bad Name" loses its space and leaves 7 characters.
    EXPECT_EQ(l_edit.cursorPosition(), 7);
    EXPECT_FALSE(l_edit.hasSelectedText());
    Type(&l_edit, QStringLiteral("X"));
    EXPECT_EQ(l_edit.text().toStdString(), "badnamex") << "an upper-case letter turns lower at once";

    QLineEdit l_tag;
    QObject::connect(&l_tag, &QLineEdit::textEdited, &l_tag, [&l_tag] { ValidateTagEdit(&l_tag); });
    Type(&l_tag, QStringLiteral("Gate #1"));
    EXPECT_EQ(l_tag.text().toStdString(), "Gate1");

    QComboBox l_combo;
    // A combo box has a line edit to type into only when it is editable.
    l_combo.setEditable(true);
    // Unlike textEdited, editTextChanged is also emitted when code changes the text.
    QObject::connect(&l_combo, &QComboBox::editTextChanged, &l_combo, [&l_combo] { ValidateResRefCombo(&l_combo); });
    Type(l_combo.lineEdit(), QStringLiteral("On Enter"));
    EXPECT_EQ(l_combo.currentText().toStdString(), "onenter");

    ValidateResRefEdit(&l_combo);  // another kind of control is left alone
    ValidateResRefCombo(&l_edit);
    EXPECT_EQ(l_edit.text().toStdString(), "badnamex");
}

TEST_F(ToolsetHelpers, NumericFieldsFallBackToTheRememberedValueAndStayInBounds)
{
    // The typed text replaces a remembered 5, and the bounds are 1 to 10. A plain "0" is read as
    // zero and raised to 1, but "00" counts as unreadable and brings back the 5. "7x" is read up
    // to the letter.
    struct {
        const char* m_pTyped;
        int32_t m_nAccepted;
    } const l_cases[] = {{"abc", 5}, {"0", 1}, {"00", 5}, {"42", 10}, {"7x", 7}, {"", 5}, {"-3", 1}};
    QLineEdit l_edit;
    for (const auto& l_case : l_cases) {
        RememberedEditValue l_value;
        l_edit.setText(QStringLiteral("5"));
        RememberEditValue(l_value, &l_edit);
        EXPECT_EQ(l_value.m_nInt, 5);
        l_edit.setText(QString::fromLatin1(l_case.m_pTyped));
        EXPECT_EQ(ClampNumericEdit(l_value, &l_edit, 1, 10), l_case.m_nAccepted) << l_case.m_pTyped;
        EXPECT_EQ(l_edit.text(), QString::number(l_case.m_nAccepted));
        EXPECT_EQ(l_edit.cursorPosition(), l_edit.text().size());
    }
    RememberedEditValue l_value;
    l_edit.setText(QStringLiteral("0.5"));
    RememberFloatEditValue(l_value, &l_edit);
    l_edit.setText(QStringLiteral("3.14159"));
    // The returned value keeps its full precision; only the text in the field is cut to the two
    // decimals asked for.
    EXPECT_FLOAT_EQ(ClampFloatEdit(l_value, &l_edit, 2, 0.0f, 10.0f), 3.14159f);
    EXPECT_EQ(l_edit.text().toStdString(), "3.14");
    // The remembered value is still 0.5: accepting 3.14159 did not replace it.
    l_edit.setText(QStringLiteral("0.0"));
    EXPECT_FLOAT_EQ(ClampFloatEdit(l_value, &l_edit, 1, 0.0f, 10.0f), 0.5f) << "only \"0\" is taken as zero";
    EXPECT_EQ(l_edit.text().toStdString(), "0.5");

    // ClampPercentEdit takes no remembered value as argument, so the global one is set. The 30 is
    // not used, since 250 can be read and is cut to 100.
    g_RememberedEditValue.m_nInt = 30;
    l_edit.setText(QStringLiteral("250"));
    l_edit.setCursorPosition(1);
    ClampPercentEdit(&l_edit);
    EXPECT_EQ(l_edit.text().toStdString(), "100");
    EXPECT_EQ(l_edit.cursorPosition(), 1) << "the percent field keeps its caret";

    // The minus sign is kept wherever it stands, not only in front.
    l_edit.setText(QStringLiteral("1a-2 3"));
    KeepDigitsEdit(&l_edit);
    EXPECT_EQ(l_edit.text().toStdString(), "1-23");

    // A field of another kind is left alone and the remembered value comes back.
    QLineEdit l_masked;
    // The input mask makes this a field of another kind. The 4 comes back although it is below the
    // lower bound of 10, so no clamping takes place either.
    l_masked.setInputMask(QStringLiteral("999"));
    l_value.m_nInt = 4;
    EXPECT_EQ(ClampNumericEdit(l_value, &l_masked, 10, 20), 4);

    int l_nExits = 0;
    QObject::connect(&l_edit, &QLineEdit::editingFinished, &l_edit, [&l_nExits] { ++l_nExits; });
    // Key 13 is Enter and makes the field emit editingFinished; a letter does not, so two calls
    // give one exit.
    EnterKeyRunsExit(&l_edit, 13);
    EnterKeyRunsExit(&l_edit, 'a');
    EXPECT_EQ(l_nExits, 1);
}

TEST_F(ToolsetHelpers, OverridingAResourceWarnsByWhereTheNameComesFrom)
{
    OpenTalkTable();
    ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    ASSERT_TRUE(m_install.WriteFile("override/longsword.uti", "game item"));
    // The file was written after the folder had been registered, so the folder is read again to
    // make the name known.
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    ASSERT_TRUE(WriteWorkFile("mysword.uti", "module item"));
    qdv::test::ErfWriter l_hak("HAK ", "V1.0");
    l_hak.Add("hakshield", 2025, "hak item");
    ASSERT_TRUE(m_install.WriteFile("hak/extras.hak", l_hak.Build()));
    ASSERT_EQ(m_pResMan->AddEncapsulatedResourceFile("HAK:extras"), 1);
    GetHakPakList().Clear();
    // The hak is entered in the resource manager and in the global hak list, which TearDown
    // empties again.
    GetHakPakList().LoadHaks({Tav("extras")}, nullptr);

    // Only in the work folder: nothing said, the name is free.
    int32_t l_nFree = -1;
    WarningAnswer::Reset(false, true);
    // The third argument asks Yes/No in place of a plain notice, and the fourth keeps the call
    // silent. The result tells whether to go on; l_nFree tells whether the name is free.
    EXPECT_TRUE(ConfirmResourceOverride(CResRef("mysword"), 2025, true, false, l_nFree));
    EXPECT_EQ(l_nFree, 1);
    EXPECT_EQ(WarningAnswer::s_nShown, 0);

    // A game resource: OK alone without the ask flag, Yes/No with it; a ticked box clears the switch.
    EXPECT_TRUE(ConfirmResourceOverride(CResRef("longsword"), 2025, false, false, l_nFree));
    EXPECT_EQ(l_nFree, 0);
    EXPECT_EQ(WarningAnswer::s_sText.toStdString(), "#83294");
    EXPECT_FALSE(WarningAnswer::s_bHadYesNo);
    WarningAnswer::Reset(true, false);
    EXPECT_FALSE(ConfirmResourceOverride(CResRef("longsword"), 2025, true, false, l_nFree));
    // The question is a second talk string, added after an empty line when Yes/No is asked.
    EXPECT_EQ(WarningAnswer::s_sText.toStdString(), "#83294\n\n#67052");
    EXPECT_TRUE(WarningAnswer::s_bHadYesNo);
    // The ticked box counts even though the answer was No.
    EXPECT_EQ(g_pQDTOptions->StandardResourceWarning, 0);
    // The answer is set to No, so a dialog that did open would turn the result false.
    WarningAnswer::Reset(false, false);
    EXPECT_TRUE(ConfirmResourceOverride(CResRef("longsword"), 2025, true, false, l_nFree));
    EXPECT_EQ(WarningAnswer::s_nShown, 0) << "switched off";

    // A hak resource.
    EXPECT_FALSE(ConfirmResourceOverride(CResRef("hakshield"), 2025, true, false, l_nFree));
    EXPECT_EQ(l_nFree, 0);
    // Switching off the warning for game resources leaves the one for haks on.
    EXPECT_EQ(WarningAnswer::s_sText.toStdString(), "#9172\n\n#67052");
    WarningAnswer::Reset(false, false);
    EXPECT_TRUE(ConfirmResourceOverride(CResRef("hakshield"), 2025, true, true, l_nFree));
    EXPECT_EQ(WarningAnswer::s_nShown, 0) << "silent";

    // A reserved name asks Yes/No under the "NameSpace Warning".
    WarningAnswer::Reset(true, false);
    EXPECT_FALSE(ConfirmReservedResRefPrefix(CResRef("qd_sword"), false, l_nFree));
    EXPECT_EQ(WarningAnswer::s_sText.toStdString(), "#67311");
    EXPECT_EQ(g_pQDTOptions->NameSpaceWarning, 0);
}

TEST_F(ToolsetHelpers, BlueprintReportsNameTheFileTheyMissed)
{
    OpenTalkTable();
    // The prompter is handed to no call; creating it is enough to make it receive the messages.
    qdv::test::ScriptedPrompter l_prompter;
    ReportMissingBlueprint(nullptr, CResRef("lostitem"), 2025);
    ReportBlueprintSaveFailure(nullptr, CResRef("broken"), 2027, true);
    ASSERT_EQ(l_prompter.Prompts().size(), 2u);
    // The numbered strings have no room for a file name, so these checks show which strings are
    // used and not which file is named.
    EXPECT_EQ(l_prompter.Prompts()[0].sText.toStdString(), "#67232");
    EXPECT_EQ(l_prompter.Prompts()[0].sCaption.toStdString(), "#63838");
    EXPECT_EQ(l_prompter.Prompts()[1].sCaption.toStdString(), "#8130");
    EXPECT_EQ(l_prompter.Prompts()[1].icon, qdv::forms::Icon::kWarning);
}

TEST_F(ToolsetHelpers, ScriptsCompileIntoTheWorkFolderWithoutChangingTheWorkingFolder)
{
    // Gives the compiler the engine's declarations. onenter.nss calls PrintInteger without any
    // include of its own.
    ASSERT_TRUE(WriteWorkFile("qdscript.nss",
                              "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n"
                              "#define ENGINE_STRUCTURE_1 event\n#define ENGINE_STRUCTURE_2 location\n"
                              "#define ENGINE_STRUCTURE_3 talent\n#define ENGINE_STRUCTURE_4 itemproperty\n"
                              "void PrintInteger(int nInteger);\n"));
    ASSERT_TRUE(WriteWorkFile("onenter.nss", "void main()\n{\n    PrintInteger(3);\n}\n"));
    ASSERT_TRUE(WriteWorkFile("can_open.nss", "int StartingConditional()\n{\n    return 1;\n}\n"));
    // The working folder belongs to the whole process, so a change left behind would shift
    // relative paths in later tests.
    const std::filesystem::path l_before = std::filesystem::current_path();
    CompileScriptToModule(CResRef("onenter"), nullptr);
    CompileScriptToModule(CResRef("can_open"), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), l_before);
    EXPECT_TRUE(WorkFileExists("onenter.ncs"));
    EXPECT_TRUE(WorkFileExists("can_open.ncs")) << "compiled again as a conditional script";
    EXPECT_TRUE(m_install.Exists("logs"));
}

TEST_F(ToolsetHelpers, AMissingLogFolderThatCannotBeMadeStopsTheCompile)
{
    OpenTalkTable();
    std::filesystem::remove_all(m_install.Path("logs"));
    // A plain file under this name makes creating the folder fail for any user, while removed
    // permissions would not stop root.
    ASSERT_TRUE(m_install.WriteFile("logs", "a file where the folder should be"));
    ASSERT_TRUE(WriteWorkFile("onenter.nss", "void main() {}\n"));
    qdv::test::ScriptedPrompter l_prompter;
    CompileScriptToModule(CResRef("onenter"), nullptr);
    ASSERT_EQ(l_prompter.Texts().size(), 1);
    EXPECT_EQ(l_prompter.Texts()[0].toStdString(), "#67306");
    EXPECT_FALSE(WorkFileExists("onenter.ncs"));
}

TEST_F(ToolsetHelpers, FolderSearchesAndDeletionsNeverFollowALink)
{
    namespace fs = std::filesystem;
    const std::string l_sRoot = m_install.Path("tree");
    // sub.nss is a folder whose name fits the search pattern, and y.NSS checks that case is
    // ignored.
    for (const char* l_pFile : {"tree/x.nss", "tree/q.txt", "tree/b/y.NSS", "tree/b/c/z.nss", "tree/sub.nss/w.nss",
                                "outside/keep.nss"}) {
        ASSERT_TRUE(m_install.WriteFile(l_pFile, "x"));
    }
    // Following this link would lead back to the root again and again. The second one has a
    // matching name and points outside the tree.
    fs::create_directory_symlink(l_sRoot, l_sRoot + "/b/loop");
    fs::create_directory_symlink(m_install.Path("outside"), l_sRoot + "/b/away.nss");

    QStringList l_found;
    // The fourth argument turns on the walk into subfolders. A matching folder such as sub.nss is
    // then entered and not listed. The link away.nss is listed as an entry, but keep.nss behind it
    // is not.
    FindFilesInFolder(QString::fromStdString(l_sRoot), QStringLiteral("*.nss"), l_found, 1, 63);
    l_found.sort();
    const QString l_sPrefix = QString::fromStdString(l_sRoot) + QLatin1Char('/');
    EXPECT_EQ(l_found, QStringList({l_sPrefix + "b/away.nss", l_sPrefix + "b/c/z.nss", l_sPrefix + "b/y.NSS",
                                    l_sPrefix + "sub.nss/w.nss", l_sPrefix + "x.nss"}));
    QStringList l_flat;
    // Without subfolders sub.nss itself is listed. The slash at the end of the path must not
    // appear twice in the results.
    FindFilesInFolder(QString::fromStdString(l_sRoot) + "/", QStringLiteral("*.NSS"), l_flat, 0, 63);
    l_flat.sort();
    EXPECT_EQ(l_flat, QStringList({l_sPrefix + "sub.nss", l_sPrefix + "x.nss"}));

    EXPECT_TRUE(DeleteFolderTree(QString::fromStdString(l_sRoot)));
    // symlink_status looks at the entry itself, so even a link left with no target would count as
    // still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(l_sRoot)));
    EXPECT_TRUE(m_install.Exists("outside/keep.nss")) << "the linked folder is left whole";
    EXPECT_FALSE(DeleteFolderTree(QString::fromStdString(l_sRoot)));
}

TEST_F(ToolsetHelpers, FilesVersionsAndModuleResourceLists)
{
    std::unique_ptr<QFile> l_pFile;
    const QString l_sPath = QString::fromStdString(m_install.Path("stream.bin"));
    EXPECT_FALSE(OpenFileStream(l_sPath, l_pFile)) << "a missing file is created for writing";
    ASSERT_NE(l_pFile, nullptr);
    EXPECT_TRUE(l_pFile->isWritable());
    l_pFile->write("abc");
    // Closes the file and writes out its buffer, so that the next open can read the three bytes.
    l_pFile.reset();
    // The result is false for an existing file as well as for a new one; the file object shows
    // that the open worked.
    EXPECT_FALSE(OpenFileStream(l_sPath, l_pFile));
    ASSERT_NE(l_pFile, nullptr);
    EXPECT_EQ(l_pFile->readAll().toStdString(), "abc");
    l_pFile.reset();

    char l_aProgram[PATH_MAX] = {};
    // readlink adds no terminating zero. The zeroed array, with one byte held back, supplies it.
    ASSERT_GT(::readlink("/proc/self/exe", l_aProgram, sizeof(l_aProgram) - 1), 0);
    // The test program serves as a file with version data, so the lookup by path and the one for
    // the running program must agree.
    const CTavString l_sBuild = GetFileVersionValue(QString::fromLocal8Bit(l_aProgram), Tav("PrivateBuildVersion"));
    EXPECT_FALSE(l_sBuild.IsEmpty());
    EXPECT_STREQ(GetExeVersionValue(Tav("PrivateBuildVersion")).CStr(), l_sBuild.CStr());
    EXPECT_TRUE(GetFileVersionValue(l_sPath, Tav("FileVersion")).IsEmpty());
    EXPECT_TRUE(GetExeVersionValue(Tav("NoSuchKey")).IsEmpty());

    qdv::test::ScriptedPrompter l_prompter;
    l_prompter.AnswerFolder(QStringLiteral("/Data/Modules/MixedCase"));
    EXPECT_EQ(BrowseForFolder(nullptr, QStringLiteral("Pick")).toStdString(), "/Data/Modules/MixedCase");
    // An empty answer stands for a cancelled choice and comes back as an empty path.
    l_prompter.AnswerFolder(QString());
    EXPECT_TRUE(BrowseForFolder(nullptr, QString()).isEmpty());

    // Written in reverse order, so that orc_a in first place shows the list is sorted.
    ASSERT_TRUE(WriteWorkFile("orc_b.utc", "x"));
    ASSERT_TRUE(WriteWorkFile("orc_a.utc", "x"));
    ASSERT_TRUE(WriteWorkFile("axe.uti", "x"));
    EXPECT_EQ(CountResourcesOfType(2027), 2);
    EXPECT_EQ(CountResourcesOfType(2035), 0);
    QComboBox l_combo;
    l_combo.setEditable(true);
    l_combo.setEditText(QStringLiteral("typed"));
    // Filling the list must keep the text already typed into the field.
    FillWithModuleResources(&l_combo, 2027);
    ASSERT_EQ(l_combo.count(), 2);
    EXPECT_EQ(l_combo.itemText(0).toStdString(), "orc_a");
    EXPECT_EQ(l_combo.currentText().toStdString(), "typed");
}

}  // namespace
