/*
 * Runs the item generator editor and the generator chooser through their own widgets and checks
 * what they leave behind. The editor tests go through files: set-up writes generators into the
 * work folder, a dialog loads one by resref, the test edits and clicks, and the result is loaded
 * again or compared as raw text. The chooser tests build on the same fixture but look at a
 * container held in memory, whose list may change on OK and must not on Cancel. The work folder is
 * rescanned after a generator is written and before one is read back by name.
 */
#include "qdtoolset/itemgeneratordialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/safewrite.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtitemgenerator.h"
#include "qdtoolset/qtext.h"
#include "sheetfixture.h"

namespace itemgeneratordialog_test {

// Keeps order and duplicates, so a comparison also catches a reordered list or a dropped repeat.
// Entries must not be null.
std::vector<std::string> Names(const std::vector<std::unique_ptr<CResRef>>& a_list)
{
    std::vector<std::string> l_names;
    for (const auto& l_pEntry : a_list) {
        l_names.emplace_back(l_pEntry->GetResRefStr().CStr());
    }
    return l_names;
}

// The item generator editor over generators written into the work folder, with a treasure value
// table of four rows.
class ItemGeneratorEdit : public qdv::test::SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        // Rows 0 to 3, so the Value of 3 written below selects the last row of the combo.
        ASSERT_TRUE(WriteWorkFile("treasurescale.2da", "2DA V2.0\n\n   LABEL STRREF\n0  a  5200\n1  b  5201\n"
                                                       "2  c  5202\n3  d  5203\n"));
        // Both files have the same contents and differ in resref and type, so the resref passed to
        // Open decides which format a test starts from.
        WriteGenerator("loot", "utg", kItemGeneratorResType);
        WriteGenerator("oldloot", "btg", kItemGeneratorOldResType);
    }
    // The extension and the type must belong together: one names the file, the other is set on the
    // template. Every generator gets the same tag, name and two items, which the tests quote as
    // literals.
    void WriteGenerator(const char* a_pName, const char* a_pExtension, int32_t a_nType)
    {
        TQDItemGeneratorTemplate l_generator;
        l_generator.TemplateResRef = CResRef(a_pName);
        l_generator.Tag = CTavString("loot_tag");
        l_generator.LocalizedName.AddString(0, CTavString("Loot"));
        // The editor shows Scale 1 as a checked box and Value 3 as combo index 3.
        l_generator.Scale = 1;
        l_generator.Value = 3;
        for (const char* l_pItem : {"it_sword", "it_gem"}) {
            l_generator.ResRefList.push_back(std::make_unique<CResRef>(l_pItem));
        }
        // Save is given just a path, so the type has to be on the template beforehand.
        l_generator.SetResType(a_nType);
        const std::string l_sPath = m_install.Path(std::string(kWorkFolder) + "/" + a_pName + "." + a_pExtension);
        // A failed ASSERT leaves this helper alone, not its caller. As it is called from SetUp,
        // googletest then skips the test body.
        ASSERT_NE(l_generator.Save(CTavString(l_sPath.c_str())), 0);
        RescanWorkFolder();
    }
    // Calls FormShow by hand between loading and showing. The checks are non-fatal, so a dialog
    // comes back even when the load fails, and the test goes on with it.
    std::unique_ptr<TdlgItemGeneratorEdit> Open(const char* a_pName, bool a_bCopy)
    {
        auto l_pDialog = std::make_unique<TdlgItemGeneratorEdit>(nullptr, a_bCopy);
        EXPECT_TRUE(l_pDialog->SetResRef(CResRef(a_pName), true));
        l_pDialog->FormShow();
        l_pDialog->show();
        return l_pDialog;
    }
    // Asks for the newer type whatever the dialog was opened from, so an old file left in the
    // folder cannot pass for the written one. The rescan comes first because the dialog may just
    // have created the file.
    std::unique_ptr<TQDItemGeneratorTemplate> ReadBack(const char* a_pName)
    {
        RescanWorkFolder();
        auto l_pRead = std::make_unique<TQDItemGeneratorTemplate>();
        EXPECT_EQ(l_pRead->Load(CTavString(a_pName), kItemGeneratorResType), 1) << a_pName;
        return l_pRead;
    }
    // The drop handlers are given the tree and no node, so the new node is made current to be the
    // one dropped. The tree owns it from addTopLevelItem on.
    void AddPaletteItem(TdlgItemGeneratorEdit& r_dialog, const char* a_pResRef)
    {
        auto* l_pNode = new QTreeWidgetItem(QStringList{QString::fromLatin1(a_pResRef)});
        SetPaletteBlueprintData(l_pNode, 2025, CResRef(a_pResRef));
        r_dialog.tvItems->addTopLevelItem(l_pNode);
        r_dialog.tvItems->setCurrentItem(l_pNode);
    }
};

// The list goes from sword, gem to sword, gem, ring, ring by two drops, then loses row 0 to the
// trash, which leaves gem, ring, ring in the file.
TEST_F(ItemGeneratorEdit, EditingAUtgRewritesItUnderItsResref)
{
    auto l_pDialog = Open("loot", false);
    EXPECT_EQ(l_pDialog->SourceResType, kItemGeneratorResType);
    EXPECT_EQ(l_pDialog->eResRef->text(), QStringLiteral("loot"));
    EXPECT_TRUE(l_pDialog->eResRef->isReadOnly());
    EXPECT_EQ(l_pDialog->eTag->text(), QStringLiteral("loot_tag"));
    EXPECT_TRUE(l_pDialog->cbScaleByLevel->isChecked());
    EXPECT_EQ(l_pDialog->cbTreasureValue->currentIndex(), 3);
    EXPECT_EQ(l_pDialog->dgContents->rowCount(), 3) << "two items and the empty row";
    l_pDialog->eTag->setText(QStringLiteral("chest_loot"));
    l_pDialog->cbTreasureValue->setCurrentIndex(1);
    // The same item twice is listed twice.
    AddPaletteItem(*l_pDialog, "it_ring");
    // The palette is accepted as a drag source, while the grid is refused as a source for itself.
    EXPECT_TRUE(l_pDialog->dgContentsDragOver(l_pDialog->tvItems));
    EXPECT_FALSE(l_pDialog->dgContentsDragOver(l_pDialog->dgContents));
    l_pDialog->dgContentsDragDrop(l_pDialog->tvItems);
    l_pDialog->dgContentsDragDrop(l_pDialog->tvItems);
    EXPECT_EQ(l_pDialog->dgContents->rowCount(), 5);
    // Four entries fill rows 0 to 3, so the empty row is row 4.
    EXPECT_EQ(l_pDialog->dgContents->currentRow(), 4) << "the empty row is current";
    // The trash takes the current row's entry, and the empty row's none.
    l_pDialog->imTrashDragDrop(l_pDialog->dgContents);
    EXPECT_EQ(l_pDialog->Items().size(), 4u);
    // This grid has no header among its rows: row 0 is it_sword. In the chooser below, row 0 is
    // the header.
    l_pDialog->dgContents->setCurrentCell(0, 1);
    l_pDialog->imTrashDragDrop(l_pDialog->dgContents);
    QTest::mouseClick(l_pDialog->bOk, Qt::LeftButton);
    ASSERT_EQ(l_pDialog->result(), QDialog::Accepted);
    // Rewriting the generator's own file asks nothing.
    EXPECT_TRUE(m_prompter.Prompts().empty());

    const auto l_pRead = ReadBack("loot");
    EXPECT_STREQ(l_pRead->Tag.CStr(), "chest_loot");
    EXPECT_EQ(l_pRead->Value, 1);
    EXPECT_EQ(l_pRead->Scale, 1);
    EXPECT_EQ(Names(l_pRead->ResRefList), (std::vector<std::string>{"it_gem", "it_ring", "it_ring"}));
    // What the dialog stores is what the file holds.
    TQDItemGeneratorTemplate l_stored;
    // Starts from a fresh template, so the values compared come from the dialog and not from the
    // loaded file.
    l_pDialog->StoreControls(l_stored);
    EXPECT_EQ(Names(l_stored.ResRefList), Names(l_pRead->ResRefList));
    EXPECT_STREQ(l_stored.Tag.CStr(), l_pRead->Tag.CStr());
    EXPECT_TRUE(l_stored.LocalizedName == l_pRead->LocalizedName);
}

TEST_F(ItemGeneratorEdit, AnOldBtgIsWrittenAsAUtgOfTheSameResref)
{
    auto l_pDialog = Open("oldloot", false);
    EXPECT_EQ(l_pDialog->SourceResType, kItemGeneratorOldResType);
    EXPECT_EQ(l_pDialog->Items().size(), 2u);
    QTest::mouseClick(l_pDialog->bOk, Qt::LeftButton);
    ASSERT_EQ(l_pDialog->result(), QDialog::Accepted);
    // Either case of the extension counts, which matters where file names are case-sensitive.
    EXPECT_TRUE(WorkFileExists("oldloot.UTG") || WorkFileExists("oldloot.utg"));
    EXPECT_EQ(Names(ReadBack("oldloot")->ResRefList), (std::vector<std::string>{"it_sword", "it_gem"}));
}

// The refused click and the accepted one use the same dialog, so a refusal must leave it usable.
TEST_F(ItemGeneratorEdit, ACopyNeedsAFreeResrefAndLeavesTheSource)
{
    const std::string l_sBefore = ReadWorkFile("loot.utg");
    auto l_pDialog = Open("loot", true);
    EXPECT_EQ(l_pDialog->eResRef->text(), QStringLiteral("loot"));
    // A copy's tag starts as the resref, not as the "loot_tag" stored in the source.
    EXPECT_EQ(l_pDialog->eTag->text(), QStringLiteral("loot"));
    EXPECT_FALSE(l_pDialog->eResRef->isReadOnly());
    QTest::mouseClick(l_pDialog->bOk, Qt::LeftButton);
    // QDialog's result is 0, the same as Rejected, until it is closed, so the check is for not
    // being accepted.
    EXPECT_NE(l_pDialog->result(), QDialog::Accepted) << "the source's resref is taken";
    EXPECT_TRUE(m_prompter.Prompts().empty()) << "refused without a message";

    l_pDialog->eResRef->setText(QStringLiteral("loot_copy"));
    QTest::mouseClick(l_pDialog->bOk, Qt::LeftButton);
    ASSERT_EQ(l_pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(Names(ReadBack("loot_copy")->ResRefList), (std::vector<std::string>{"it_sword", "it_gem"}));
    EXPECT_EQ(ReadWorkFile("loot.utg"), l_sBefore);
}

// Joined to the work folder's path, "../x" would name a file one level up, so the parent folder is
// searched as well as the work folder.
TEST_F(ItemGeneratorEdit, ACopyResrefThatIsAPathIsRefused)
{
    auto l_pDialog = Open("loot", true);
    l_pDialog->eResRef->setText(QStringLiteral("../x"));
    QTest::mouseClick(l_pDialog->bOk, Qt::LeftButton);
    EXPECT_NE(l_pDialog->result(), QDialog::Accepted);
    EXPECT_FALSE(std::filesystem::exists(m_install.Path("modules/x.utg")));
    EXPECT_FALSE(std::filesystem::exists(m_install.Path("modules/x.UTG")));
    EXPECT_FALSE(WorkFileExists("x.UTG") || WorkFileExists("x.utg"));
}

TEST_F(ItemGeneratorEdit, AWriteThatFailsIsReportedAndKeepsTheDialogOpen)
{
    const std::string l_sBefore = ReadWorkFile("loot.utg");
    auto l_pDialog = Open("loot", false);
    l_pDialog->eTag->setText(QStringLiteral("changed"));
    {
        // The block ends the forced failure right after the click, before the file is read for
        // comparison.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kWrite);
        QTest::mouseClick(l_pDialog->bOk, Qt::LeftButton);
    }
    // Fatal, because the next lines call front(), which is undefined on an empty list.
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_TRUE(m_prompter.Texts().front().startsWith(QStringLiteral("#8129 ")));
    EXPECT_EQ(m_prompter.Prompts().front().sCaption, QStringLiteral("#8130"));
    EXPECT_NE(l_pDialog->result(), QDialog::Accepted);
    EXPECT_EQ(ReadWorkFile("loot.utg"), l_sBefore);
}

// The rejected dialog is merely closed, not destroyed, so its controls can still be stored in the
// second half.
TEST_F(ItemGeneratorEdit, CancelWritesNothingAndNoTreasureRowKeepsTheValue)
{
    const std::string l_sBefore = ReadWorkFile("loot.utg");
    auto l_pDialog = Open("loot", false);
    l_pDialog->eTag->setText(QStringLiteral("changed"));
    QTest::mouseClick(l_pDialog->Button2, Qt::LeftButton);
    EXPECT_EQ(l_pDialog->result(), QDialog::Rejected);
    EXPECT_EQ(ReadWorkFile("loot.utg"), l_sBefore);

    // Index -1 means no row is selected. The 3 the generator was written with must survive and not
    // turn into -1.
    l_pDialog->cbTreasureValue->setCurrentIndex(-1);
    TQDItemGeneratorTemplate l_stored;
    l_pDialog->StoreControls(l_stored);
    EXPECT_EQ(l_stored.Value, 3);
}

// The chooser over a placeable's random-item list.
class GeneratorChooser : public ItemGeneratorEdit {
protected:
    // Just "loot" has a file here. "gems" and "coins" are bare names, which is enough for a list
    // of resrefs.
    void SetUp() override
    {
        ItemGeneratorEdit::SetUp();
        m_pContainer = std::make_unique<TQDContainer>(TQDContainer::kPlaceable, false);
        // The tests need a list to fill and read back, so one is made if the container starts
        // without it.
        if (m_pContainer->m_lRandomItems == nullptr) {
            m_pContainer->m_lRandomItems = std::make_unique<TRandomItemRefs>();
        }
        for (const char* l_pName : {"loot", "gems", "coins"}) {
            m_pContainer->m_lRandomItems->push_back(std::make_unique<CResRef>(l_pName));
        }
    }
    // Returns the grid as displayed: the header in row 0, the names, then the empty last row. A
    // cell without an item reads as an empty string.
    QStringList Rows(const TdlgGeneratorChooser& a_chooser) const
    {
        QStringList l_rows;
        for (int r = 0; r < a_chooser.sgAssigned->rowCount(); ++r) {
            const QTableWidgetItem* l_pItem = a_chooser.sgAssigned->item(r, 0);
            l_rows << (l_pItem != nullptr ? l_pItem->text() : QString());
        }
        return l_rows;
    }
    // The choosers get a raw pointer to it. They are locals of the test body, so they are gone
    // before the fixture releases it.
    std::unique_ptr<TQDContainer> m_pContainer;
};

// Assigning appends before the empty row, and a generator already in the list is added again.
TEST_F(GeneratorChooser, TheAssignedGridListsTheGeneratorsUnderItsHeader)
{
    TdlgGeneratorChooser l_chooser(nullptr, m_pContainer.get());
    EXPECT_EQ(Rows(l_chooser), (QStringList{"Template Name", "loot", "gems", "coins", ""}));
    auto* l_pNode = new QTreeWidgetItem(QStringList{QStringLiteral("Loot")});
    SetPaletteBlueprintData(l_pNode, kItemGeneratorResType, CResRef("loot"));
    l_chooser.tvGeneratorPalette->addTopLevelItem(l_pNode);
    l_chooser.tvGeneratorPalette->setCurrentItem(l_pNode);
    QTest::mouseClick(l_chooser.bAssign, Qt::LeftButton);
    EXPECT_EQ(Rows(l_chooser), (QStringList{"Template Name", "loot", "gems", "coins", "loot", ""}));
}

TEST_F(GeneratorChooser, RemoveActsOnlyOnAnAssignedRow)
{
    TdlgGeneratorChooser l_chooser(nullptr, m_pContainer.get());
    // With three names the grid has five rows: 0 is the header and 4 the empty row, and neither
    // stands for an entry.
    for (int l_nRow : {0, 4}) {
        l_chooser.sgAssigned->setCurrentCell(l_nRow, 0);
        QTest::mouseClick(l_chooser.bRemove, Qt::LeftButton);
        EXPECT_EQ(l_chooser.Assigned().size(), 3u) << "row " << l_nRow;
    }
    // Row 2 is the second name, "gems", because the header takes row 0.
    l_chooser.sgAssigned->setCurrentCell(2, 0);
    QTest::mouseClick(l_chooser.bRemove, Qt::LeftButton);
    EXPECT_EQ(Rows(l_chooser), (QStringList{"Template Name", "loot", "coins", ""}));
    QTest::mouseClick(l_chooser.bCancel, Qt::LeftButton);
    // Removal worked on the chooser's own list. After Cancel the container still has all three
    // names.
    EXPECT_EQ(Names(*m_pContainer->m_lRandomItems), (std::vector<std::string>{"loot", "gems", "coins"}));
}

TEST_F(GeneratorChooser, RemoveAllThenOkEmptiesTheList)
{
    TdlgGeneratorChooser l_chooser(nullptr, m_pContainer.get());
    QTest::mouseClick(l_chooser.bRemoveAll, Qt::LeftButton);
    EXPECT_EQ(Rows(l_chooser), (QStringList{"Template Name", ""}));
    QTest::mouseClick(l_chooser.bOk, Qt::LeftButton);
    EXPECT_EQ(l_chooser.result(), QDialog::Accepted);
    // Emptying the list must not drop it: the container keeps a list with no entries, which
    // differs from having none.
    ASSERT_NE(m_pContainer->m_lRandomItems, nullptr);
    EXPECT_TRUE(m_pContainer->m_lRandomItems->empty());
}

TEST_F(GeneratorChooser, OkOnAContainerWithoutARandomListWritesNothing)
{
    TQDContainer l_item(TQDContainer::kItem, false);
    // Makes the missing list certain, whatever the constructor set up. OK must then leave it null
    // and not create an empty one.
    l_item.m_lRandomItems.reset();
    TdlgGeneratorChooser l_chooser(nullptr, &l_item);
    EXPECT_EQ(Rows(l_chooser), (QStringList{"Template Name", ""}));
    QTest::mouseClick(l_chooser.bOk, Qt::LeftButton);
    EXPECT_EQ(l_chooser.result(), QDialog::Accepted);
    EXPECT_EQ(l_item.m_lRandomItems, nullptr);
}

}  // namespace itemgeneratordialog_test
