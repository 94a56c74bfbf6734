// The faction picker: which parents it offers, and when OK may be pressed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "factionfixture.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/factionselectionform.h"

namespace factionselect_test {

// The tests share no state of their own: each builds a new FactionSystem and new pickers, so the
// order in which they run does not matter.
class FactionSelect : public qdv::test::FactionFixture {};

TEST_F(FactionSelect, AddingOffersTheFourRootFactionsAndNeedsANameForOk)
{
    FactionSystem l_table;
    TdlgFactionSelect l_picker(nullptr);
    l_picker.SetUp(&l_table, 1);
    l_picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_picker));
    ASSERT_EQ(l_picker.lbParent->count(), 4);
    for (int i = 0; i < 4; ++i) {
        // The row's user data holds the faction id, not the row number: row 0 holds 1 and row 3
        // holds 4.
        EXPECT_EQ(l_picker.lbParent->item(i)->data(Qt::UserRole).toInt(), i + 1);
    }
    EXPECT_EQ(l_picker.GetParentId(), 1);
    EXPECT_EQ(l_picker.windowTitle(), QStringLiteral("#58267"));
    EXPECT_TRUE(l_picker.xbGlobal->isChecked());
    EXPECT_FALSE(l_picker.bOK->isEnabled());
    QTest::keyClicks(l_picker.eName, QStringLiteral("Bandits"));
    EXPECT_TRUE(l_picker.bOK->isEnabled());
    l_picker.eName->clear();
    EXPECT_FALSE(l_picker.bOK->isEnabled());
    QTest::keyClicks(l_picker.eName, QStringLiteral(" "));
    EXPECT_TRUE(l_picker.bOK->isEnabled()) << "spaces are a name";
    // The click is aimed near the left edge, where the box's indicator sits; the middle of a wide
    // check box may lie outside the part that reacts to clicks.
    QTest::mouseClick(l_picker.xbGlobal, Qt::LeftButton, {}, QPoint(6, l_picker.xbGlobal->height() / 2));
    QTest::mouseClick(l_picker.bOK, Qt::LeftButton);
    EXPECT_EQ(l_picker.result(), QDialog::Accepted);
    EXPECT_EQ(l_picker.GetFactionName(), CTavString(" "));
    EXPECT_FALSE(l_picker.GetGlobal());
}

TEST_F(FactionSelect, ADerivedFactionIsNoParentWhenAdding)
{
    FactionSystem l_table;
    // With this one the table has five factions. SetUp with 1 still offers four parents, while
    // SetUp with 0 also offers the derived one, as the fifth row.
    l_table.AddFaction(-1, CTavString("Bandits"), 1);
    TdlgFactionSelect l_adding(nullptr);
    l_adding.SetUp(&l_table, 1);
    EXPECT_EQ(l_adding.lbParent->count(), 4);
    TdlgFactionSelect l_any(nullptr);
    l_any.SetUp(&l_table, 0);
    ASSERT_EQ(l_any.lbParent->count(), 5);
    EXPECT_EQ(l_any.lbParent->item(4)->text(), QStringLiteral("Bandits"));
    EXPECT_EQ(l_any.windowTitle(), QStringLiteral("#7358"));
    l_any.lbParent->clearSelection();
    // With no row selected there is no parent id to give, and the answer is -1 rather than the
    // last choice.
    EXPECT_EQ(l_any.GetParentId(), -1);
}

}  // namespace factionselect_test
