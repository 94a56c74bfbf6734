// The item sheet's property trees: what is offered, what is added, how it reads, and the counts
// that OK accepts.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <ostream>

#include "itemsheetfixture.h"
#include "lumarin/lumobject.h"
#include "qdtoolset/itempropedit.h"
#include "qdtoolset/qdtitem.h"

namespace {

using qdv::test::ItemSheetFixture;

// The helpers flatten a tree to a list of texts, so one comparison checks content, number and
// order of the nodes together.
class ItemSheetProperties : public ItemSheetFixture {
protected:
    // The texts of a root's children, in tree order.
    static QStringList Children(TdlgItemEdit& r_sheet, const QString& a_sRoot)
    {
        QStringList l_texts;
        // Without Qt::MatchRecursive the search looks at top-level items only, so a child with the
        // same text is not taken for a root.
        const QList<QTreeWidgetItem*> l_roots = r_sheet.tvMaster->findItems(a_sRoot, Qt::MatchExactly);
        // None or several matches give one marker text instead of a call to front() on an empty
        // list. The caller's comparison then fails and names the root, and its other cases still
        // run.
        if (l_roots.size() != 1) {
            return {QStringLiteral("no root ") + a_sRoot};
        }
        for (int i = 0; i < l_roots.front()->childCount(); ++i) {
            l_texts.push_back(l_roots.front()->child(i)->text(0));
        }
        return l_texts;
    }
    // Reads the top level only, where each assigned property is one row.
    static QStringList Assigned(TdlgItemEdit& r_sheet)
    {
        QStringList l_texts;
        for (int i = 0; i < r_sheet.tvAssigned->topLevelItemCount(); ++i) {
            l_texts.push_back(r_sheet.tvAssigned->topLevelItem(i)->text(0));
        }
        return l_texts;
    }
};

TEST_F(ItemSheetProperties, FiltersOfferExactlyTheirRows)
{
    auto l_pSheet = NewBlueprintSheet(0);
    struct Case {
        const char* m_pRoot;
        QStringList m_children;
    };
    // In "#1070" the number before the name is the row, not the position: row 1 is skipped, and
    // the next child still reads "2.".
    const Case kCases[] = {
        {"#1063", {QStringLiteral("#300"), QStringLiteral("#302")}},                // "PlayerClass" set
        {"#1013", {QStringLiteral("#301"), QStringLiteral("#302")}},                // "SpellCaster" set
        {"#1070", {QStringLiteral("0. #500"), QStringLiteral("2. #502")}},          // numbered, unnamed skipped
        {"#1012", {QStringLiteral("#400"), QStringLiteral("#401")}},                // feats
        {"#1015", {QStringLiteral("#600"), QStringLiteral("#601")}},                // spells
        {"#1001", {QStringLiteral("#200"), QStringLiteral("#201")}},                // others: every named row
    };
    // EXPECT instead of ASSERT lets the remaining roots be checked after a mismatch, and the
    // streamed text tells which one failed.
    for (const Case& l_case : kCases) {
        EXPECT_EQ(Children(*l_pSheet, QLatin1String(l_case.m_pRoot)), l_case.m_children) << l_case.m_pRoot;
    }
    // A root with subtypes cannot be added, its children and a root without can.
    EXPECT_FALSE(AddByText(*l_pSheet, QStringLiteral("#1001")));
    EXPECT_TRUE(AddByText(*l_pSheet, QStringLiteral("#201")));
    EXPECT_TRUE(AddByText(*l_pSheet, QStringLiteral("#1044")));
    // A child goes in with its root's text in front and a cost value behind. The exact list also
    // shows that the refused "#1001" left no row.
    EXPECT_EQ(Assigned(*l_pSheet), (QStringList{QStringLiteral("#1001 : #201 [#10]"), QStringLiteral("#1044")}));
}

TEST_F(ItemSheetProperties, PropertyTextShowsSubtypeCostParameterAndChance)
{
    auto l_pSheet = NewBlueprintSheet(0);
    struct Case {
        QDItemPropertyDef m_property;
        bool m_bWithoutChance;
        const char* m_pText;
        const char* m_pStatistics;
    };
    // The parameter is filled in through the fields, because the Property() call here gives only
    // type, subtype, cost table and cost value.
    QDItemPropertyDef l_withParam = Property(2, 0, 1, 1);
    l_withParam.Param1 = 1;
    l_withParam.Param1Value = 1;
    // Property(1, 1, 1, 2) reads as type 1 "#1001", subtype 1 "#201" and value 2 of cost table 1,
    // "#12". The statistics text drops the brackets, the parameter's own name "#41" and the
    // chance, so the first two rows share one statistics text.
    const Case kCases[] = {
        {Property(0, 0, 1, 1), true, "#1000 [#11]", "#1000 #11"},
        {Property(0, 0, 1, 1, 50), false, "#1000 [#11] %50", "#1000 #11"},
        {Property(1, 1, 1, 2), true, "#1001 : #201 [#12]", "#1001: #201 #12"},
        {l_withParam, true, "#1002 [#11] [#41: #2001]", "#1002 #11 #2001"},
        {Property(44, 0, 0, 3), true, "#1044", "#1044"},  // cost table 0: no bracket
        {Property(5, 0, 0, 0), true, "", ""},             // no name for the base item
    };
    for (const Case& l_case : kCases) {
        // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
        // addresses.
        EXPECT_STREQ(l_pSheet->PropertyText(l_case.m_property, l_case.m_bWithoutChance).CStr(), l_case.m_pText);
        EXPECT_STREQ(l_pSheet->PropertyStatisticsText(l_case.m_property).CStr(), l_case.m_pStatistics);
    }
}

TEST_F(ItemSheetProperties, OkRefusesASecondType44AndTooManyCastSpells)
{
    auto l_pSheet = NewBlueprintSheet(0);
    l_pSheet->SetPaletteCategory(1);
    ASSERT_TRUE(AddByText(*l_pSheet, QStringLiteral("#1044")));
    // The second add succeeds too: the tree accepts the duplicate, and only OK refuses it.
    ASSERT_TRUE(AddByText(*l_pSheet, QStringLiteral("#1044")));
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    // Comparing the whole list also proves that one prompt was shown and no more.
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67118 1")});
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
    // Without this the first prompt would still be in the list compared for the second sheet.
    m_prompter.Clear();

    // Nine spells where "MaxProps" allows ten: the limit of eight applies.
    auto l_pSpells = NewBlueprintSheet(0);
    l_pSpells->SetPaletteCategory(1);
    // Nine is above eight and below ten, so the refusal can't come from the "MaxProps" limit.
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(AddByText(*l_pSpells, QStringLiteral("#600")));
    }
    EXPECT_EQ(l_pSpells->CountPropertiesOfType(15), 9);
    // The 0 is the subtype of "#600", the first child offered under "#1015".
    EXPECT_EQ(l_pSpells->FirstCastSpellSubtype(), 0);
    QTest::mouseClick(l_pSpells->bOK, Qt::LeftButton);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67111 8")});
    EXPECT_NE(l_pSpells->result(), QDialog::Accepted);
}

// An empty list keeps the box ticked and disabled, the first property unticks and enables it, and
// removing the last one turns both back.
TEST_F(ItemSheetProperties, IdentifiedFollowsTheFirstAndLastProperty)
{
    auto l_pSheet = NewBlueprintSheet(0);
    EXPECT_TRUE(l_pSheet->cbIdentified->isChecked());
    EXPECT_FALSE(l_pSheet->cbIdentified->isEnabled());
    ASSERT_TRUE(AddByText(*l_pSheet, QStringLiteral("#1000")));
    EXPECT_FALSE(l_pSheet->cbIdentified->isChecked());
    EXPECT_TRUE(l_pSheet->cbIdentified->isEnabled());
    // Remove works on the tree's current item, so the row is made current before the click.
    l_pSheet->tvAssigned->setCurrentItem(l_pSheet->tvAssigned->topLevelItem(0));
    QTest::mouseClick(l_pSheet->bRemove, Qt::LeftButton);
    EXPECT_EQ(l_pSheet->tvAssigned->topLevelItemCount(), 0);
    EXPECT_TRUE(l_pSheet->cbIdentified->isChecked());
    EXPECT_FALSE(l_pSheet->cbIdentified->isEnabled());
    // Removing with nothing selected still leaves it ticked and off.
    l_pSheet->cbIdentified->setEnabled(true);
    // The box was enabled by hand just before; otherwise it would already be off, and the check
    // below would pass even if the click did nothing.
    QTest::mouseClick(l_pSheet->bRemove, Qt::LeftButton);
    EXPECT_FALSE(l_pSheet->cbIdentified->isEnabled());
}

TEST_F(ItemSheetProperties, RemovingAVisualEffectRebuildsACompositeModelAndEditingOneKeepsIt)
{
    // Two models that differ only in the part number let the preview's model name tell which value
    // of Parts[0] it was built from.
    InstallModel("wswls_b_123");
    InstallModel("wswls_b_125");
    auto* l_pBlueprint = new TQDItemTemplate();
    l_pBlueprint->BaseItem = 1;
    l_pBlueprint->SetModelType(2);
    l_pBlueprint->m_pParts[0] = 123;
    l_pBlueprint->m_pParts[1] = 11;
    l_pBlueprint->m_pParts[2] = 11;
    // Added before SetBlueprint, so the sheet opens with this property already assigned.
    l_pBlueprint->AddProperty(Property(83, 0, 0, 0));
    auto l_pSheet = std::make_unique<TdlgItemEdit>(nullptr, false, nullptr, nullptr);
    l_pSheet->SetBlueprint(l_pBlueprint);
    ASSERT_NE(l_pSheet->PreviewModel, nullptr);
    ASSERT_STREQ(l_pSheet->PreviewModel->GetModelName(), "wswls_b_123");
    ASSERT_EQ(l_pSheet->tvAssigned->topLevelItemCount(), 1);
    // The bottom part changes behind the preview: only a rebuild shows it.
    l_pSheet->Parts[0] = 125;
    l_pSheet->tvAssigned->setCurrentItem(l_pSheet->tvAssigned->topLevelItem(0));
    // The answer must be in place before the click on Edit, since the dialog is opened and
    // answered within that click.
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pEditor = dynamic_cast<TdlgPropEdit*>(a_pDialog);
        // The lambda returns a value, and ASSERT macros work only in functions returning void;
        // hence EXPECT followed by a null check.
        EXPECT_NE(l_pEditor, nullptr);
        if (l_pEditor != nullptr) {
            l_pEditor->bOK->click();
        }
        return a_pDialog->result();
    });
    QTest::mouseClick(l_pSheet->bEdit, Qt::LeftButton);
    // Stops here if there was no prompt, which keeps the index below in range.
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("dlgPropEdit"));
    ASSERT_NE(l_pSheet->PreviewModel, nullptr);
    // Parts[0] is already 125, so the old name proves that the edit did not rebuild the preview.
    EXPECT_STREQ(l_pSheet->PreviewModel->GetModelName(), "wswls_b_123") << "an edited effect keeps the model";
    // The selection is not set again: Remove takes the row that was made current before the edit.
    QTest::mouseClick(l_pSheet->bRemove, Qt::LeftButton);
    EXPECT_EQ(l_pSheet->tvAssigned->topLevelItemCount(), 0);
    ASSERT_NE(l_pSheet->PreviewModel, nullptr);
    EXPECT_STREQ(l_pSheet->PreviewModel->GetModelName(), "wswls_b_125") << "a removed effect rebuilds it";
}

TEST_F(ItemSheetProperties, APressSelectsTheNodeUnderTheMouseAndEmptySpaceSelectsNone)
{
    auto l_pSheet = NewBlueprintSheet(0);
    ASSERT_TRUE(AddByText(*l_pSheet, QStringLiteral("#1044")));
    l_pSheet->show();
    l_pSheet->pgAdvanced->setCurrentIndex(2);
    // Item rectangles and hit tests depend on the tree's layout, so the page is switched and the
    // window exposed before any position is used.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l_pSheet.get()));
    for (QTreeWidget* l_pTree : {l_pSheet->tvMaster, l_pSheet->tvAssigned}) {
        // Each tree has a help number of its own, which gives way to the selected property's and
        // returns when nothing is selected.
        const int32_t l_nTreeHelp = l_pTree == l_pSheet->tvMaster ? 7364 : 7365;
        QTreeWidgetItem* l_pNode = l_pTree->topLevelItem(0);
        ASSERT_NE(l_pNode, nullptr);
        // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and
        // not to the tree itself.
        QTest::mousePress(l_pTree->viewport(), Qt::LeftButton, {}, l_pTree->visualItemRect(l_pNode).center());
        QTest::mouseRelease(l_pTree->viewport(), Qt::LeftButton, {}, l_pTree->visualItemRect(l_pNode).center());
        EXPECT_EQ(l_pTree->currentItem(), l_pNode);
        EXPECT_NE(l_pTree->property("HelpContext").toInt(), l_nTreeHelp) << "the property's own help";
        // Below the last node.
        const QPoint l_empty(5, l_pTree->viewport()->height() - 5);
        // Guards the premise: if the nodes reached down to this point, the press would select one
        // and the checks below would mean nothing.
        ASSERT_EQ(l_pTree->itemAt(l_empty), nullptr);
        QTest::mousePress(l_pTree->viewport(), Qt::LeftButton, {}, l_empty);
        QTest::mouseRelease(l_pTree->viewport(), Qt::LeftButton, {}, l_empty);
        // Qt keeps the current item and the selection apart, so both are checked.
        EXPECT_EQ(l_pTree->currentItem(), nullptr);
        EXPECT_TRUE(l_pTree->selectedItems().isEmpty());
        EXPECT_EQ(l_pTree->property("HelpContext").toInt(), l_nTreeHelp);
    }
}

}  // namespace
