/*
 * Drives a dialog that edits a table of script variables, through its controls and handlers and
 * without showing it. The fixture fills the caller's table, and small helpers type into the edit
 * row, pick a list row and read a column back. Each dialog works on its own copy of the table, so
 * the tests look at the list, the buttons and the working table first. The caller's table takes
 * the changes on OK only, and refusals are read from the scripted prompter.
 */
#include "qdtoolset/dlgvartable.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <ostream>
#include <string>

#include "qdtoolset/qdtftvar.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/toolsetfixture.h"

namespace dlgvartable_test {

class VarTableDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        m_table.Add(std::make_unique<TQDScriptVariable>(CTavString("gold"), int32_t{5}));
        m_table.Add(std::make_unique<TQDScriptVariable>(CTavString("name"), CTavString("Mira")));
    }
    // The type is numbered from 1 (1 int, 2 float, 3 string), while the combo counts from 0. It is
    // set before the value because NormalizeValue, called by hand at the end, reads the value by
    // the chosen type.
    static void Type(TdlgVarTable& r_dialog, const char* a_pName, int a_nType, const char* a_pValue)
    {
        r_dialog.eName->clear();
        QTest::keyClicks(r_dialog.eName, QString::fromLatin1(a_pName));
        r_dialog.cbType->setCurrentIndex(a_nType - 1);
        r_dialog.eValue->clear();
        QTest::keyClicks(r_dialog.eValue, QString::fromLatin1(a_pValue));
        r_dialog.NormalizeValue();
    }
    // Reads the rows in the order shown, so a test of the result is a test of the sorting too.
    static QStringList Column(const TdlgVarTable& a_dialog, int a_nColumn)
    {
        QStringList l_texts;
        for (int i = 0; i < a_dialog.lvVariables->topLevelItemCount(); ++i) {
            l_texts << a_dialog.lvVariables->topLevelItem(i)->text(a_nColumn);
        }
        return l_texts;
    }
    // The row is counted as displayed, after sorting. Making it the current item loads its
    // variable into the edit row.
    static void Select(TdlgVarTable& r_dialog, int a_nRow)
    {
        QTreeWidgetItem* l_pItem = r_dialog.lvVariables->topLevelItem(a_nRow);
        r_dialog.lvVariables->setCurrentItem(l_pItem);
    }
    TQDScriptVariableTable m_table;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(VarTableDialog, AnEmptyTableOpensWithIntZeroAndEveryButtonOff)
{
    TQDScriptVariableTable l_empty;
    TdlgVarTable l_dialog(nullptr, &l_empty);
    EXPECT_EQ(l_dialog.lvVariables->topLevelItemCount(), 0);
    EXPECT_EQ(l_dialog.cbType->currentText(), QStringLiteral("int"));
    EXPECT_EQ(l_dialog.eValue->text(), QStringLiteral("0"));
    EXPECT_FALSE(l_dialog.bAdd->isEnabled());
    EXPECT_FALSE(l_dialog.bReplace->isEnabled());
    EXPECT_FALSE(l_dialog.bDelete->isEnabled());
}

// A second variable added beside "x" (int 1): kept or refused with the message.
struct AddCase {
    const char* pName;
    int nType;
    bool bKept;
};
// GoogleTest finds this through the argument's namespace, so it has to stay in the same one as
// AddCase. It makes a failed case print readable text.
void PrintTo(const AddCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName << " type " << a_case.nType << (a_case.bKept ? " kept" : " refused");
}

class VarTableDialogAdd : public VarTableDialog, public ::testing::WithParamInterface<AddCase> {};

TEST_P(VarTableDialogAdd, IdentityIsTheNameWithItsCaseAndTheType)
{
    TdlgVarTable l_dialog(nullptr, &m_table);
    Type(l_dialog, "x", 1, "1");
    l_dialog.bAdd->click();
    // gold and name from the fixture, plus x.
    ASSERT_EQ(l_dialog.WorkingTable().GetCount(), 3);
    Type(l_dialog, GetParam().pName, GetParam().nType, "2");
    // The button stays on even for a duplicate; the refusal comes with the click.
    ASSERT_TRUE(l_dialog.bAdd->isEnabled());
    l_dialog.bAdd->click();
    EXPECT_EQ(l_dialog.WorkingTable().GetCount(), GetParam().bKept ? 4 : 3);
    EXPECT_EQ(l_dialog.lvVariables->topLevelItemCount(), GetParam().bKept ? 4 : 3);
    EXPECT_EQ(m_prompter.Prompts().size(), GetParam().bKept ? 0u : 1u) << "the refusal is told";
    if (!GetParam().bKept) {
        EXPECT_TRUE(m_prompter.Texts().front().startsWith(QStringLiteral("A variable with the current name and type")));
    }
}

// Another type or another case of the letter makes a different variable; only the same name with
// the same type is turned down.
INSTANTIATE_TEST_SUITE_P(Cases, VarTableDialogAdd,
                         ::testing::Values(AddCase{"x", 3, true}, AddCase{"X", 1, true}, AddCase{"x", 1, false}));

TEST_F(VarTableDialog, ReplaceKeepsItsOwnNameAndTypeButNotAnothers)
{
    TdlgVarTable l_dialog(nullptr, &m_table);
    Select(l_dialog, 0);
    ASSERT_EQ(l_dialog.eName->text(), QStringLiteral("gold"));
    EXPECT_TRUE(l_dialog.bDelete->isEnabled());
    EXPECT_FALSE(l_dialog.bReplace->isEnabled()) << "clean after selecting";
    // The name and type match the selected row itself, which does not count as a duplicate.
    Type(l_dialog, "gold", 1, "9");
    EXPECT_FALSE(l_dialog.bDelete->isEnabled()) << "edited";
    l_dialog.bReplace->click();
    EXPECT_EQ(l_dialog.lvVariables->topLevelItem(0)->text(2), QStringLiteral("9"));
    EXPECT_TRUE(m_prompter.Prompts().empty());

    Select(l_dialog, 1);
    // Row 1 is "name", a string. Retyped as gold with type int it would collide with row 0, so it
    // is refused and the list keeps both names.
    Type(l_dialog, "gold", 1, "1");
    l_dialog.bReplace->click();
    EXPECT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(Column(l_dialog, 0), (QStringList{QStringLiteral("gold"), QStringLiteral("name")}));
}

TEST_F(VarTableDialog, ValuesAreNormalisedByTheirType)
{
    TdlgVarTable l_dialog(nullptr, &m_table);
    // 4294967297 is 2^32 + 1 and would turn into 1 if it were cut to 32 bits; 2147483648 is one
    // more than the largest int. Both have to give 0. A string keeps its leading zeros, while the
    // int 007 becomes 7.
    const struct {
        int nType;
        const char* pTyped;
        const char* pShown;
    } kCases[] = {{1, "abc", "0"}, {1, "007", "7"}, {1, "-12", "-12"}, {1, "4294967297", "0"},
                  {1, "2147483648", "0"}, {2, "zz", "0"}, {2, "0.1", "0.1"}, {3, "007", "007"}};
    for (const auto& l_case : kCases) {
        Type(l_dialog, "v", l_case.nType, l_case.pTyped);
        EXPECT_EQ(l_dialog.eValue->text().toStdString(), l_case.pShown) << l_case.pTyped;
    }
    Type(l_dialog, "rate", 2, "0.1");
    l_dialog.bAdd->click();
    const int l_nRow = static_cast<int>(Column(l_dialog, 0).indexOf(QStringLiteral("rate")));
    ASSERT_GE(l_nRow, 0);
    // The list shows the stored float with 15 digits. 0.1 has no exact float, so the nearest one
    // appears here, although the edit field still showed 0.1.
    EXPECT_EQ(l_dialog.lvVariables->topLevelItem(l_nRow)->text(2), QStringLiteral("0.100000001490116"));
}

TEST_F(VarTableDialog, ColumnsSortAndFlipTheirOwnDirection)
{
    m_table.Add(std::make_unique<TQDScriptVariable>(CTavString("Alpha"), 1.5f));
    m_table.Add(std::make_unique<TQDScriptVariable>(CTavString("zed"), int32_t{10}));
    TdlgVarTable l_dialog(nullptr, &m_table);
    EXPECT_EQ(Column(l_dialog, 0).join(QLatin1Char(' ')), QStringLiteral("Alpha gold name zed"));
    // The dialog opens sorted by name upwards, and a click flips the column before sorting, so the
    // first click on a column gives the downward order.
    l_dialog.lvVariablesColumnClick(0);
    EXPECT_EQ(Column(l_dialog, 0).join(QLatin1Char(' ')), QStringLiteral("zed name gold Alpha"));
    l_dialog.lvVariablesColumnClick(1);
    EXPECT_EQ(Column(l_dialog, 1).join(QLatin1Char(' ')), QStringLiteral("string int int float"));
    l_dialog.lvVariablesColumnClick(1);
    EXPECT_EQ(Column(l_dialog, 0).join(QLatin1Char(' ')), QStringLiteral("Alpha gold zed name"))
        << "equal types fall back to the names";
    // Text is compared character by character: "5" comes after "10" because 5 is greater than 1,
    // and "10" after "1.5" because the digit 0 sorts after the point.
    l_dialog.lvVariablesColumnClick(2);
    EXPECT_EQ(Column(l_dialog, 2).join(QLatin1Char(' ')), QStringLiteral("Mira 5 10 1.5")) << "values as text";
}

TEST_F(VarTableDialog, DeletingTheLastRowSelectsTheNewLastAndTheKeyWaitsForTheCleanState)
{
    TdlgVarTable l_dialog(nullptr, &m_table);
    Select(l_dialog, 1);
    QTest::keyClick(l_dialog.eName, Qt::Key_A);
    QTest::keyClick(l_dialog.lvVariables, Qt::Key_Delete);
    EXPECT_EQ(l_dialog.lvVariables->topLevelItemCount(), 2) << "edited: the Delete key does nothing";
    // Going by way of row 0 makes row 1 a new selection, which loads it again and drops the edit.
    Select(l_dialog, 0);
    Select(l_dialog, 1);
    QTest::keyClick(l_dialog.lvVariables, Qt::Key_Delete);
    // The deleted row was the last one, so the selection moves up to gold, the row that is now
    // last.
    ASSERT_EQ(l_dialog.lvVariables->topLevelItemCount(), 1);
    EXPECT_TRUE(l_dialog.lvVariables->topLevelItem(0)->isSelected());
    EXPECT_EQ(l_dialog.eName->text(), QStringLiteral("gold"));
    l_dialog.bDelete->click();
    EXPECT_EQ(l_dialog.lvVariables->topLevelItemCount(), 0);
    EXPECT_TRUE(l_dialog.bAdd->isEnabled()) << "the edits kept their text";
    EXPECT_EQ(l_dialog.WorkingTable().GetCount(), 0);
}

TEST_F(VarTableDialog, CancelLeavesTheCallersTableAndOkStoresTheWorkingCopy)
{
    // A copy of the table as it was, to compare with after Cancel.
    TQDScriptVariableTable l_before;
    l_before.CopyFrom(m_table);
    {
        // Add, replace and delete are each done once, so Cancel has to discard all three kinds of
        // change.
        TdlgVarTable l_dialog(nullptr, &m_table);
        Type(l_dialog, "speed", 2, "1.5");
        l_dialog.bAdd->click();
        Select(l_dialog, 0);
        Type(l_dialog, "gold", 1, "77");
        l_dialog.bReplace->click();
        // Sorted by name the rows are gold, name, speed, so row 2 is the variable just added.
        Select(l_dialog, 2);
        l_dialog.bDelete->click();
        l_dialog.bCancel->click();
    }
    ASSERT_EQ(m_table.GetCount(), l_before.GetCount());
    for (int32_t i = 0; i < m_table.GetCount(); ++i) {
        EXPECT_TRUE(m_table.GetVariable(i)->IsEqual(*l_before.GetVariable(i))) << "variable " << i;
    }
    TdlgVarTable l_dialog(nullptr, &m_table);
    Type(l_dialog, "speed", 2, "1.5");
    l_dialog.bAdd->click();
    l_dialog.bOK->click();
    ASSERT_EQ(m_table.GetCount(), 3);
    const TQDScriptVariable* l_pSpeed = m_table.GetVariable(m_table.Find(CTavString("speed"), 2));
    ASSERT_NE(l_pSpeed, nullptr);
    float l_fSpeed = 0.0f;
    ASSERT_TRUE(l_pSpeed->GetValue(TQDScriptVariable::kTypeFloat, &l_fSpeed));
    // 1.5 is exact as a float, so the comparison needs no tolerance.
    EXPECT_EQ(l_fSpeed, 1.5f);
}

}  // namespace dlgvartable_test
