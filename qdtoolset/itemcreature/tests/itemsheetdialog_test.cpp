// The item sheet over blueprints and instances: what OK writes, what it refuses, and the backup of
// "Restore Default".
#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qddemobuild/gfftext.h"
#include "itemsheetfixture.h"
#include "lumarin/gob.h"
#include "lumarin/maxtree.h"
#include "lumarin/scene.h"
#include "platform/safewrite.h"
#include "qdtoolset/qdtiteminstance.h"
#include "tavbase/resgff.h"
#include "testsupport/imagewriters.h"
#include "testsupport/modelwriter.h"

namespace qdv::test {

// Works the item sheet through its buttons and checks what reaches the work folder, the edited
// item and the prompter. A blueprint test makes a sheet with the shared fixture, sets fields,
// clicks OK and loads the written file into a fresh object, so it judges the disk and not the
// sheet's memory. Instance tests derive from the same class and look at the caller's item instead.
// One prompter records the texts of a whole test, so it is cleared between steps that compare
// them. AddByText finds an entry at any depth of the tree and succeeds when exactly one row was
// added.
bool ItemSheetFixture::AddByText(TdlgItemEdit& r_sheet, const QString& a_sText)
{
    const QList<QTreeWidgetItem*> l_found =
        r_sheet.tvMaster->findItems(a_sText, Qt::MatchExactly | Qt::MatchRecursive);
    if (l_found.isEmpty()) {
        return false;
    }
    r_sheet.tvMaster->setCurrentItem(l_found.front());
    const int l_nBefore = r_sheet.tvAssigned->topLevelItemCount();
    QTest::mouseClick(r_sheet.bAdd, Qt::LeftButton);
    return r_sheet.tvAssigned->topLevelItemCount() == l_nBefore + 1;
}

}  // namespace qdv::test

namespace {

using qdv::forms::Answer;
using qdv::test::ItemSheetFixture;

class ItemSheetDialog : public ItemSheetFixture {
protected:
    void SetUp() override
    {
        ItemSheetFixture::SetUp();
    }
    // Gives the host path of a work file, for checks that go past the resource manager with QFile
    // and streams.
    std::string WorkPath(const std::string& a_sFile) const { return m_install.Path(std::string(kWorkFolder) + "/" + a_sFile); }
    // Rescans first, because the load goes by resource name and the sheet may have just written
    // the file. A failed load is recorded as a test failure but still returns the object, so
    // callers can dereference the result unchecked.
    std::unique_ptr<TQDItemTemplate> ReadBack(const CResRef& a_cName)
    {
        RescanWorkFolder();
        auto l_pBlueprint = std::make_unique<TQDItemTemplate>();
        EXPECT_EQ(l_pBlueprint->Load(a_cName.GetResRefStr(), TdlgItemEdit::kItemResType), 1);
        return l_pBlueprint;
    }
    // Writes a minimal blueprint: base item 0 with one part of value 1, whose icon iit_misc_001
    // the fixture supplies. The palette ID matters, since tests open such a blueprint and click OK
    // without choosing a category. A failing ASSERT leaves this helper but not the calling test.
    void SaveSimple(const char* a_pName, const char* a_pTag, const char* a_pExtension = "uti")
    {
        TQDItemTemplate l_blueprint;
        l_blueprint.BaseItem = 0;
        l_blueprint.SetModelType(0);
        l_blueprint.m_pParts[0] = 1;
        l_blueprint.Tag = a_pTag;
        l_blueprint.TemplateResRef = CResRef(a_pName);
        l_blueprint.m_nPaletteID = 2;
        ASSERT_TRUE(WriteBlueprint(a_pName, l_blueprint, a_pExtension));
    }
    // Binary mode keeps the bytes as they are, so two results can be compared exactly and a header
    // can be patched. A file that cannot be opened gives an empty string.
    std::string FileText(const std::string& a_sFile) const
    {
        std::ifstream l_in(WorkPath(a_sFile), std::ios::binary);
        std::stringstream l_text;
        l_text << l_in.rdbuf();
        return l_text.str();
    }
};

TEST_F(ItemSheetDialog, NewWeaponBlueprintIsWrittenByOkAndReadsBackFieldByField)
{
    auto l_pSheet = NewBlueprintSheet(1);
    EXPECT_TRUE(m_prompter.Prompts().empty()) << "every part found its icon";
    // The last digit of a part value is its colour. 121 is the lowest bottom icon the fixture
    // writes (iwswls_b_121), and 11 is the one icon it writes for the middle and for the top.
    ASSERT_EQ(l_pSheet->Parts, (std::vector<uint8_t>{121, 11, 11}));
    l_pSheet->SetPaletteCategory(4);
    // Property 2 is added before property 0, yet the file is expected to hold 0 and then 2. This
    // shows that saving follows the tree and not the order of adding.
    ASSERT_TRUE(AddByText(*l_pSheet, QStringLiteral("#1002")));
    ASSERT_TRUE(AddByText(*l_pSheet, QStringLiteral("#1000")));
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    EXPECT_EQ(l_pSheet->result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompter.Prompts().empty());
    ASSERT_NE(l_pSheet->SavedBlueprint(), nullptr);

    const CResRef l_cName = l_pSheet->BlueprintResRef;
    EXPECT_TRUE(QFile::exists(QString::fromStdString(WorkPath(std::string(l_cName.GetResRefStr().CStr()) + ".UTI"))));
    std::unique_ptr<TQDItemTemplate> l_pRead = ReadBack(l_cName);
    EXPECT_EQ(l_pRead->BaseItem, 1);
    EXPECT_EQ(l_pRead->m_nModelType, 2);
    ASSERT_EQ(l_pRead->m_nPartCount, 3);
    EXPECT_EQ(l_pRead->m_pParts[0], 121);
    EXPECT_EQ(l_pRead->m_pParts[2], 11);
    ASSERT_EQ(l_pRead->m_lProperties.size(), 2u);
    // Tree order: alphabetical by text.
    EXPECT_EQ(l_pRead->m_lProperties[0]->PropertyName, 0);
    EXPECT_EQ(l_pRead->m_lProperties[1]->PropertyName, 2);
    // The 1 is the Param1ResRef of property 2 in the fixture's itempropdef, which names row 1
    // (pvalues) of the parameter table.
    EXPECT_EQ(l_pRead->m_lProperties[1]->Param1, 1);
    EXPECT_EQ(l_pRead->m_lProperties[0]->ChanceAppear, 100);
    // (10 + 2 x 1.0 squared x 1000) x 1, a stack of one.
    EXPECT_EQ(l_pRead->Cost, 4010);
    EXPECT_EQ(l_pRead->StackSize, 1);
    EXPECT_EQ(l_pRead->m_nPaletteID, 4u);
    EXPECT_EQ(l_pRead->Identified, 0) << "the first property clears Identified";
    // No tag was typed, so the new blueprint's tag equals its resource name.
    EXPECT_STREQ(l_pRead->Tag.CStr(), l_cName.GetResRefStr().CStr());
}

TEST_F(ItemSheetDialog, DemoSwordConfirmedUnchangedKeepsEveryFieldButTheCost)
{
    // The demo blueprint is kept as text in the source tree. It is parsed to a tree and written as
    // a binary GFF of type "UTI " before the sheet can open it.
    std::ifstream l_in(std::string(QDV_SOURCE_DIR) + "/data/demo/module/demo_sword.uti");
    std::stringstream l_text;
    l_text << l_in.rdbuf();
    qdv::demobuild::GffTextNode l_root;
    std::string l_sError;
    ASSERT_TRUE(qdv::demobuild::ParseGffText(l_text.str(), "demo_sword.uti", {}, l_root, l_sError)) << l_sError;
    CResGFF l_gff;
    ASSERT_TRUE(qdv::demobuild::WriteGffTree(l_root, "UTI ", l_gff, l_sError)) << l_sError;
    ASSERT_TRUE(l_gff.WriteGFFToPath(CTavString(WorkPath("demo_sword.uti").c_str())));
    // The GFF went straight to a path, so the resource manager has to rescan before it can find
    // demo_sword by name.
    RescanWorkFolder();
    // The reference copy is loaded before the sheet exists, because OK overwrites the same file.
    TQDItemTemplate l_before;
    ASSERT_EQ(l_before.Load("demo_sword", TdlgItemEdit::kItemResType), 1);

    auto l_pSheet = BlueprintSheet("demo_sword");
    ASSERT_TRUE(l_pSheet->IsLoaded());
    l_pSheet->SetPaletteCategory(1);
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pSheet->result(), QDialog::Accepted);
    std::unique_ptr<TQDItemTemplate> l_pAfter = ReadBack(CResRef("demo_sword"));
    EXPECT_STREQ(l_pAfter->Tag.CStr(), "demo_sword");
    EXPECT_EQ(l_pAfter->TemplateResRef, CResRef("demo_sword"));
    EXPECT_TRUE(l_pAfter->LocalizedName == l_before.LocalizedName);
    EXPECT_EQ(l_pAfter->BaseItem, l_before.BaseItem);
    EXPECT_EQ(l_pAfter->StackSize, l_before.StackSize);
    EXPECT_EQ(l_pAfter->AddCost, l_before.AddCost);
    EXPECT_EQ(l_pAfter->Identified, l_before.Identified);
    EXPECT_EQ(l_pAfter->Plot, l_before.Plot);
    EXPECT_EQ(l_pAfter->Cursed, l_before.Cursed);
    EXPECT_EQ(l_pAfter->Stolen, l_before.Stolen);
    EXPECT_EQ(l_pAfter->Charges, l_before.Charges);
    // Compares the number of properties, not their contents.
    EXPECT_EQ(l_pAfter->m_lProperties.size(), l_before.m_lProperties.size());
    // The fixture's base item 0 costs nothing; the file said 5.
    EXPECT_EQ(l_before.Cost, 5);
    EXPECT_EQ(l_pAfter->Cost, 0);
}

TEST_F(ItemSheetDialog, OldTypeBlueprintIsEditedAsOldAndSavedAsCurrent)
{
    // A blueprint of the earlier release: the file type "BTI " under the old extension.
    SaveSimple("oldsword", "old");
    // The first four bytes of a GFF file are its type, so this patch turns the saved blueprint
    // into the old kind and leaves the rest alone.
    std::string l_sBytes = FileText("oldsword.uti");
    l_sBytes.replace(0, 4, "BTI ");
    // With the .uti gone, the later ReadBack, which loads by the current type, can succeed only if
    // OK wrote a new one.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(WorkPath("oldsword.uti"))));
    ASSERT_TRUE(WriteWorkFile("oldsword.bti", l_sBytes));
    auto l_pSheet = BlueprintSheet("oldsword", TdlgItemEdit::kOldItemResType);
    EXPECT_EQ(l_pSheet->ResourceType, TdlgItemEdit::kOldItemResType);
    ASSERT_TRUE(l_pSheet->IsLoaded());
    EXPECT_EQ(l_pSheet->eTag->text(), QStringLiteral("old"));
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pSheet->result(), QDialog::Accepted);
    // The sheet's own type moves on with the save, so from here on it refers to the file just
    // written.
    EXPECT_EQ(l_pSheet->ResourceType, TdlgItemEdit::kItemResType);
    EXPECT_STREQ(ReadBack(CResRef("oldsword"))->Tag.CStr(), "old");
}

TEST_F(ItemSheetDialog, OkRefusesWithoutCategoryBadNamesTakenNamesAndTooFewProperties)
{
    // No category: 67083 and nothing else, though the base item wants two properties.
    auto l_pSheet = NewBlueprintSheet(4);
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67083")});
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
    m_prompter.Clear();

    // Too few properties.
    l_pSheet->SetPaletteCategory(1);
    ASSERT_TRUE(AddByText(*l_pSheet, QStringLiteral("#1000")));
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    // The 2 is the base item's minimum, put into the %d of text 67105; the one property added
    // falls short of it.
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67105 2")});
    m_prompter.Clear();

    // A name whose valid form differs: No keeps the sheet open and writes nothing.
    auto l_pNamed = NewBlueprintSheet(0);
    l_pNamed->SetPaletteCategory(1);
    l_pNamed->ResRefText = "my sword!";
    // The answer has to be queued before the click, because the prompt is raised and answered
    // while the click is being handled.
    m_prompter.Answer(Answer::kNo);
    QTest::mouseClick(l_pNamed->bOK, Qt::LeftButton);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67085")});
    EXPECT_NE(l_pNamed->result(), QDialog::Accepted);
    EXPECT_EQ(l_pNamed->SavedBlueprint(), nullptr);
    // "mysword" is the valid form of "my sword!", the name under which a file would have appeared
    // had the change been accepted.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(WorkPath("mysword.UTI"))));
    m_prompter.Clear();

    // A taken name.
    SaveSimple("taken", "first");
    // The refused sheet is still usable and is tried again. "taken" is already a valid name, so
    // 67085 stays away and only the name clash is reported.
    l_pNamed->ResRefText = "taken";
    QTest::mouseClick(l_pNamed->bOK, Qt::LeftButton);
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#57960")});
    EXPECT_NE(l_pNamed->result(), QDialog::Accepted);
    // The tag on disk is still the one SaveSimple wrote, so the refusal came before any write.
    EXPECT_STREQ(ReadBack(CResRef("taken"))->Tag.CStr(), "first");
}

TEST_F(ItemSheetDialog, BackupFlagStillWritesAndAFailedWriteKeepsTheOldFile)
{
    SaveSimple("kept", "before");
    {
        // Stands in for the backup that "Restore Default" would leave next to the blueprint;
        // setting TempBackup below tells the sheet that it exists.
        std::ofstream l_backup(WorkPath("kept.tmp"));
        l_backup << "backup";
    }
    auto l_pSheet = BlueprintSheet("kept");
    l_pSheet->TempBackup = true;
    l_pSheet->eTag->setText(QStringLiteral("after"));
    QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
    ASSERT_EQ(l_pSheet->result(), QDialog::Accepted);
    // A successful OK makes the backup pointless and removes it, while the new tag reaches the
    // blueprint itself.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(WorkPath("kept.tmp"))));
    EXPECT_STREQ(ReadBack(CResRef("kept"))->Tag.CStr(), "after");

    const std::string l_sOld = FileText("kept.uti");
    auto l_pFailing = BlueprintSheet("kept");
    l_pFailing->eTag->setText(QStringLiteral("lost"));
    {
        // The forced failure lasts for this block alone, so it hits the rename of this one save
        // and not the reads and checks after it.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kRename);
        QTest::mouseClick(l_pFailing->bOK, Qt::LeftButton);
    }
    EXPECT_NE(l_pFailing->result(), QDialog::Accepted);
    // The prompter was not cleared in this test, so a count of one also shows that the first,
    // successful save raised nothing.
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.startsWith(QStringLiteral("#8129 "))) << m_prompter.Prompts()[0].sText.toStdString();
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.contains(QStringLiteral("kept.uti"), Qt::CaseInsensitive));
    // Compared byte for byte: a failure at the rename leaves the earlier file whole, with the tag
    // "after" and not "lost".
    EXPECT_EQ(FileText("kept.uti"), l_sOld);
}

TEST_F(ItemSheetDialog, BlueprintThatFailsToLoadOffersOnlyCancel)
{
    auto l_pSheet = BlueprintSheet("missing");
    EXPECT_FALSE(l_pSheet->IsLoaded());
    EXPECT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_FALSE(l_pSheet->bOK->isEnabled());
    // With a category set, a lack of one cannot be what stops the save. The handler is called
    // directly because a disabled button ignores mouse clicks.
    l_pSheet->PaletteId = 1;
    l_pSheet->bOKClick();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(WorkPath("missing.UTI"))));
    EXPECT_TRUE(l_pSheet->bCancel->isEnabled());
}

// Adds item instances to the blueprint helpers. The model it_misc_001 is installed because
// MakeItem's base item 0 with part 1 needs it to build a model.
class ItemSheetInstance : public ItemSheetDialog {
protected:
    void SetUp() override
    {
        ItemSheetDialog::SetUp();
        InstallModel("it_misc_001");
    }
    // Sets the sheet up for an item instead of a blueprint file. The sheet gets the instance's
    // address and OK stores into it, so the instance must outlive the sheet.
    std::unique_ptr<TdlgItemEdit> InstanceSheet(TQDItemInstance& r_instance)
    {
        auto l_pSheet = std::make_unique<TdlgItemEdit>(nullptr, false, nullptr, &r_instance);
        l_pSheet->SetInstanceMode(true);
        l_pSheet->SetFolder(WorkFolder());
        l_pSheet->FormShow();
        return l_pSheet;
    }
    static void MakeItem(TQDItemInstance& r_instance, const char* a_pTemplate)
    {
        TQDItem& r_item = r_instance;
        r_item.BaseItem = 0;
        r_item.SetModelType(0);
        r_item.m_pParts[0] = 1;
        r_item.TemplateResRef = CResRef(a_pTemplate);
        r_item.Tag = "carried";
    }
};

TEST_F(ItemSheetInstance, CarriedItemIsStoredWithoutAModelRebuildAndAPlacedOneIsRebuilt)
{
    std::unique_ptr<Scene> l_pScene(NewScene("items"));
    struct Case {
        Vector m_vPosition;
        bool m_bRebuilt;
    };
    // An instance at (-1, -1, -1) counts as carried and one at (2, 3, 0) as placed in the area.
    for (const Case& l_case : {Case{{-1.0f, -1.0f, -1.0f}, false}, Case{{2.0f, 3.0f, 0.0f}, true}}) {
        TQDItemInstance l_instance(l_pScene.get());
        MakeItem(l_instance, "kept");
        l_instance.m_vPosition = l_case.m_vPosition;
        l_instance.RecreateModel();
        // A model built anew stands where the instance stands, not where it was moved to.
        ASSERT_NE(l_instance.m_pModel, nullptr);
        // Marks the present model by moving it to x = 99. A rebuilt model takes the instance's x,
        // 2 for the placed item, so an x other than 99 proves a rebuild; the carried item's model
        // stays at 99.
        l_instance.m_pModel->SetPosition(99.0f, 0.0f, 0.0f);
        auto l_pSheet = InstanceSheet(l_instance);
        l_pSheet->eTag->setText(QStringLiteral("changed"));
        QTest::mouseClick(l_pSheet->bOK, Qt::LeftButton);
        EXPECT_EQ(l_pSheet->result(), QDialog::Accepted);
        EXPECT_STREQ(static_cast<TQDItem&>(l_instance).Tag.CStr(), "changed");
        ASSERT_NE(l_instance.m_pModel, nullptr);
        EXPECT_EQ(l_instance.m_pModel->GetPosition().x != 99.0f, l_case.m_bRebuilt);
        l_pSheet.reset();
    }
    EXPECT_TRUE(m_prompter.Prompts().empty());
}

TEST_F(ItemSheetInstance, CancelAfterRestoreDefaultPutsTheBackupBack)
{
    // The blueprint's tag "blueprint", the instance's "carried" and the plain text "backup" all
    // differ, so each check below can tell which source a value came from.
    SaveSimple("kept", "blueprint");
    {
        std::ofstream l_backup(WorkPath("kept.tmp"));
        l_backup << "backup";
    }
    TQDItemInstance l_instance(static_cast<Scene*>(nullptr));
    MakeItem(l_instance, "kept");
    l_instance.m_vPosition = Vector{-1.0f, -1.0f, -1.0f};
    auto l_pSheet = InstanceSheet(l_instance);
    int32_t l_nTypeOut = 0;
    // Gives the sheet a place to report the resource type to its caller; it starts at 0, so the
    // value checked after Cancel must have been written by the sheet.
    l_pSheet->ResourceTypeOut = &l_nTypeOut;
    EXPECT_FALSE(l_pSheet->bDefault->isEnabled());
    // The button is enabled by a change and goes off again once the defaults are loaded, since
    // nothing then differs from the blueprint.
    l_pSheet->MarkChanged();
    ASSERT_TRUE(l_pSheet->bDefault->isEnabled());
    QTest::mouseClick(l_pSheet->bDefault, Qt::LeftButton);
    EXPECT_EQ(l_pSheet->eTag->text(), QStringLiteral("blueprint"));
    EXPECT_TRUE(l_pSheet->TempBackup);
    EXPECT_FALSE(l_pSheet->bDefault->isEnabled());
    QTest::mouseClick(l_pSheet->bCancel, Qt::LeftButton);
    EXPECT_EQ(l_pSheet->result(), QDialog::Rejected);
    // Cancel puts the contents of kept.tmp back into kept.uti and removes the .tmp, undoing what
    // "Restore Default" set up.
    EXPECT_EQ(FileText("kept.uti"), "backup");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(WorkPath("kept.tmp"))));
    EXPECT_EQ(l_nTypeOut, TdlgItemEdit::kItemResType);
    EXPECT_STREQ(static_cast<TQDItem&>(l_instance).Tag.CStr(), "carried") << "Cancel stores nothing";

    // Without a blueprint to go back to the button stays off; no caller's type is written.
    TQDItemInstance l_orphan(static_cast<Scene*>(nullptr));
    MakeItem(l_orphan, "nosuchitem");
    auto l_pOrphan = InstanceSheet(l_orphan);
    l_pOrphan->MarkChanged();
    QTest::mouseClick(l_pOrphan->bDefault, Qt::LeftButton);
    EXPECT_FALSE(l_pOrphan->bDefault->isEnabled());
    EXPECT_FALSE(l_pOrphan->TempBackup);
    QTest::mouseClick(l_pOrphan->bCancel, Qt::LeftButton);
    EXPECT_EQ(l_pOrphan->result(), QDialog::Rejected);
}

}  // namespace

namespace {

// The talk-table references of a text the fixture's table gave ("#7205", "#67301 %s" ...).
void CollectReferences(const QString& a_sText, std::set<int>& r_references)
{
    // "#67301 %s" loses its first character, is cut at the first space and gives 67301. Text
    // without a leading '#' or without a number after it is skipped, and the set absorbs repeats.
    if (a_sText.startsWith(QLatin1Char('#'))) {
        bool l_bNumber = false;
        const int l_nReference = a_sText.mid(1).section(QLatin1Char(' '), 0, 0).toInt(&l_bNumber);
        if (l_bNumber) {
            r_references.insert(l_nReference);
        }
    }
}

TEST_F(ItemSheetDialog, CaptionsComeFromTheTalkTableAndTheEditorsTextsHoldThemAll)
{
    // The constructor alone has to set the captions: neither FormShow nor a blueprint is involved.
    TdlgItemEdit l_sheet(nullptr, false, nullptr, nullptr);
    EXPECT_EQ(l_sheet.windowTitle(), QStringLiteral("#8500"));
    EXPECT_EQ(l_sheet.bOK->text(), QStringLiteral("#5197"));
    EXPECT_EQ(l_sheet.bOK->toolTip(), QStringLiteral("#7205"));
    EXPECT_EQ(l_sheet.pgAdvanced->tabText(2), QStringLiteral("#8504"));
    EXPECT_EQ(l_sheet.cbIdentified->text(), QStringLiteral("#8549"));
    EXPECT_EQ(l_sheet.tvMaster->headerItem()->text(0), QStringLiteral("#8557"));
    EXPECT_EQ(l_sheet.tvAssigned->headerItem()->text(0), QStringLiteral("#8547"));
    QStringList l_labels;
    for (const QLabel* l_pLabel : l_sheet.findChildren<QLabel*>()) {
        l_labels.push_back(l_pLabel->text());
    }
    EXPECT_TRUE(l_labels.contains(QStringLiteral("#8509"))) << "the charges row";
    EXPECT_TRUE(l_labels.contains(QStringLiteral("#8541"))) << "the robe row";

    // Every reference the sheet shows has its text in the editor's own texts.
    std::set<int> l_shown;
    CollectReferences(l_sheet.windowTitle(), l_shown);
    // Tab texts belong to the tab widget and the tree headings to header items, so the walk over
    // child widgets does not reach them and they are collected separately.
    for (int i = 0; i < l_sheet.pgAdvanced->count(); ++i) {
        CollectReferences(l_sheet.pgAdvanced->tabText(i), l_shown);
    }
    for (const QWidget* l_pControl : l_sheet.findChildren<QWidget*>()) {
        CollectReferences(l_pControl->toolTip(), l_shown);
        if (const auto* l_pLabel = qobject_cast<const QLabel*>(l_pControl)) {
            CollectReferences(l_pLabel->text(), l_shown);
        } else if (const auto* l_pButton = qobject_cast<const QAbstractButton*>(l_pControl)) {
            CollectReferences(l_pButton->text(), l_shown);
        }
    }
    CollectReferences(l_sheet.tvMaster->headerItem()->text(0), l_shown);
    CollectReferences(l_sheet.tvAssigned->headerItem()->text(0), l_shown);
    // Guards the comparison below, which would pass trivially if too few references had been
    // collected.
    ASSERT_GT(l_shown.size(), 50u);
    std::set<int> l_written;
    std::ifstream l_texts(std::string(QDV_SOURCE_DIR) + "/data/toolset/dialog.txt");
    for (std::string l_sLine; std::getline(l_texts, l_sLine);) {
        // Lines that begin with '#' are skipped; from the others atoi takes the leading number. If
        // the file cannot be opened the set stays empty and every shown reference is reported.
        if (!l_sLine.empty() && l_sLine[0] != '#') {
            l_written.insert(std::atoi(l_sLine.c_str()));
        }
    }
    std::vector<int> l_missing;
    // set_difference needs both ranges sorted, which iterating a std::set guarantees.
    std::set_difference(l_shown.begin(), l_shown.end(), l_written.begin(), l_written.end(),
                        std::back_inserter(l_missing));
    EXPECT_TRUE(l_missing.empty()) << "first missing: " << (l_missing.empty() ? 0 : l_missing.front());
}

}  // namespace
