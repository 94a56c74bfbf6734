/*
 * Drives the item property dialog through its widgets and checks what it lists, shows and stores.
 * The fixture writes a small cost table into the work folder and builds the shared property tables
 * from it. Each test then fills a property record, hands both to SetUp and reads back the trees,
 * the line edits and the dialog's Property. Clicks on the Select buttons change Property at once,
 * while OK and Cancel decide the dialog's result. The base item kind lives in the shared tables,
 * not in the record, so the tests that depend on it set it before SetUp.
 */
#include "qdtoolset/itempropedit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <ostream>
#include <string>

#include "itemsheetfixture.h"
#include "qdtoolset/qdtitem.h"

namespace itempropedit_test {

// The property editor over the item sheet's tables, with a cast-spell cost table whose rows carry
// potion and wand marks: rows 0 and 4 potions, 1 and 2 wands, row 3 has no name.
class PropEdit : public qdv::test::ItemSheetFixture {
protected:
    // The order matters: the base fixture comes first, then the file, then the rescan that lets
    // the new file be found, and the tables last, so that they are built with the cost table
    // already in place.
    void SetUp() override
    {
        ItemSheetFixture::SetUp();
        // Both 0 and **** count as no mark: row 1 has a potion cost of 0 and row 2 has ****, and
        // neither is offered for a potion.
        ASSERT_TRUE(WriteWorkFile("spellcosts.2da", qdv::test::SheetTwoDA("Cost Name PotionCost WandCost",
                                                                          "0 10 20 1 0\n1 10 21 0 1\n2 10 22 **** 2\n"
                                                                          "3 10 **** 1 1\n4 10 24 3 ****\n")));
        RescanWorkFolder();
        m_pTables = std::make_unique<ItemPropertiesArray>();
    }
    // The tables go while the resource manager that holds their resources is still there.
    void TearDown() override
    {
        m_pTables.reset();
        ItemSheetFixture::TearDown();
    }
    // Reads column 0 of the top-level nodes in tree order, without going into children.
    static QStringList Nodes(const QTreeWidget* a_pTree)
    {
        QStringList l_texts;
        for (int i = 0; i < a_pTree->topLevelItemCount(); ++i) {
            l_texts << a_pTree->topLevelItem(i)->text(0);
        }
        return l_texts;
    }
    std::unique_ptr<ItemPropertiesArray> m_pTables;
};

// m_pRows holds the expected node texts in tree order, joined by single spaces.
struct CastSpellCase {
    const char* m_pName;
    int32_t m_nBaseItem;
    const char* m_pRows;
};

// GoogleTest finds this overload by argument type and prints the name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const CastSpellCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class PropEditCastSpell : public PropEdit, public ::testing::WithParamInterface<CastSpellCase> {};

TEST_P(PropEditCastSpell, TheCostRowsAreThoseTheItemKindMayUse)
{
    m_pTables->m_nBaseItem = GetParam().m_nBaseItem;
    QDItemPropertyDef l_spell;
    l_spell.PropertyName = 15;
    l_spell.Subtype = 0;
    l_spell.CostTable = 2;
    // Row 2 is marked for wands alone. In the potion cases it is missing from the tree, yet its
    // name must still show as the current value.
    l_spell.CostValue = 2;
    TdlgPropEdit l_dialog(nullptr);
    l_dialog.SetUp(m_pTables.get(), l_spell, false, 0, 0);
    EXPECT_EQ(Nodes(l_dialog.tvCostParam).join(QLatin1Char(' ')), QString::fromLatin1(GetParam().m_pRows));
    EXPECT_EQ(l_dialog.eCostParam->text(), QStringLiteral("#22")) << "the current value's name";
}

// The sword is neither potion nor wand, so the marks do not filter its list. Row 3 stays out even
// there, because a row without a name is skipped although it carries both marks.
INSTANTIATE_TEST_SUITE_P(Kinds, PropEditCastSpell,
                         ::testing::Values(CastSpellCase{"Potion", 49, "#20 #24"}, CastSpellCase{"OtherPotion", 75, "#20 #24"},
                                           CastSpellCase{"Wand", 46, "#21 #22"},
                                           CastSpellCase{"Sword", 1, "#20 #21 #22 #24"}),
                         [](const ::testing::TestParamInfo<CastSpellCase>& a_info) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits or underscores, so m_pName must not contain spaces or
                             // dashes.
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(PropEdit, ANodeChosenAfterSkippedRowsStoresItsOwnRowAndTheChanceStays)
{
    m_pTables->m_nBaseItem = 49;
    QDItemPropertyDef l_spell;
    l_spell.PropertyName = 15;
    l_spell.CostTable = 2;
    l_spell.CostValue = 0;
    l_spell.ChanceAppear = 35;
    TdlgPropEdit l_dialog(nullptr);
    l_dialog.SetUp(m_pTables.get(), l_spell, false, 0, 0);
    // A child widget reports isVisible() as false until its dialog is shown, so without this call
    // the two checks below would pass whatever the dialog does.
    l_dialog.show();
    EXPECT_FALSE(l_dialog.udChance->isVisible());
    EXPECT_FALSE(l_dialog.eChance->isVisible());
    // Select without a node changes nothing.
    QTest::mouseClick(l_dialog.bCostSelect, Qt::LeftButton);
    EXPECT_EQ(l_dialog.Property.CostValue, 0);
    ASSERT_EQ(l_dialog.tvCostParam->topLevelItemCount(), 2);
    // For a potion the nodes are table rows 0 and 4, so node 1 must store 4. Storing the node's
    // index would give 1.
    l_dialog.tvCostParam->setCurrentItem(l_dialog.tvCostParam->topLevelItem(1));
    QTest::mouseClick(l_dialog.bCostSelect, Qt::LeftButton);
    EXPECT_EQ(l_dialog.eCostParam->text(), QStringLiteral("#24"));
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    ASSERT_EQ(l_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(l_dialog.Property.CostValue, 4) << "the table row, not the node's place";
    // The chance has no visible field here, so the 35 must travel through the dialog untouched.
    EXPECT_EQ(l_dialog.Property.ChanceAppear, 35);
}

TEST_F(PropEdit, NoCostTableShowsNoValuesAndKeepsTheCostValue)
{
    QDItemPropertyDef l_plain;
    l_plain.PropertyName = 44;
    l_plain.CostTable = 0;
    l_plain.CostValue = 7;
    TdlgPropEdit l_dialog(nullptr);
    l_dialog.SetUp(m_pTables.get(), l_plain, false, 0, 0);
    EXPECT_EQ(l_dialog.tvCostParam->topLevelItemCount(), 0);
    EXPECT_TRUE(l_dialog.eCostParam->text().isEmpty());
    EXPECT_EQ(l_dialog.eProperty->text(), QStringLiteral("#1044"));
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    EXPECT_EQ(l_dialog.Property.CostValue, 7);
    // The record above never sets a chance, so 100 is the value a property has when nobody chooses
    // one.
    EXPECT_EQ(l_dialog.Property.ChanceAppear, 100);
}

TEST_F(PropEdit, TheParameterValuesComeFromTheParameterTable)
{
    QDItemPropertyDef l_param;
    l_param.PropertyName = 2;
    l_param.CostTable = 1;
    l_param.CostValue = 1;
    l_param.Param1 = 1;
    l_param.Param1Value = 0;
    TdlgPropEdit l_dialog(nullptr);
    l_dialog.SetUp(m_pTables.get(), l_param, false, 0, 0);
    EXPECT_EQ(Nodes(l_dialog.tvCostParam), (QStringList{"#10", "#11", "#12", "#13"}));
    EXPECT_EQ(l_dialog.eCostParam->text(), QStringLiteral("#11"));
    EXPECT_EQ(Nodes(l_dialog.tvParam1), (QStringList{"#2000", "#2001"}));
    EXPECT_EQ(l_dialog.eParam1->text(), QStringLiteral("#2000"));
    l_dialog.tvParam1->setCurrentItem(l_dialog.tvParam1->topLevelItem(1));
    // Select writes Param1Value straight into the dialog's Property, and Cancel does not take it
    // back. A caller therefore has to look at result() before using the record.
    QTest::mouseClick(l_dialog.bParam1Select, Qt::LeftButton);
    QTest::mouseClick(l_dialog.bCancel, Qt::LeftButton);
    EXPECT_EQ(l_dialog.result(), QDialog::Rejected);
    EXPECT_EQ(l_dialog.Property.Param1Value, 1) << "the caller copies the record only after OK";
}

}  // namespace itempropedit_test
