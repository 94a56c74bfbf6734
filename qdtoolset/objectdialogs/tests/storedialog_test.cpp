/*
 * Drives the store sheet, TdlgStoreEdit, through its widgets and checks the controls, the edited
 * store or the saved file. A test on a placed store fills a TQDStoreInstance, opens a sheet on it
 * and, where the stored result matters, calls bOkClick and reads the instance back. A blueprint
 * test saves a template into the work folder first, because the sheet is then opened by resref.
 * Refusals are read from the fixture's prompter.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <string>

#include "inventoryfixture.h"
#include "qdtoolset/dlgconfirm.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/storedialog.h"

namespace {

class StoreDialog : public qdv::test::InventoryFixture {
protected:
    // The file extension in a_pFile and the resource type are given separately and have to agree:
    // .utm goes with 2051, .btm with 2050. A failed save leaves only this helper, so the calling
    // test runs on.
    void WriteStore(const char* a_pFile, TQDStoreTemplate& r_store, int32_t a_nType)
    {
        r_store.SetResType(a_nType);
        const std::string l_sPath = m_install.Path(std::string(kWorkFolder) + "/" + a_pFile);
        ASSERT_NE(r_store.Save(CTavString(l_sPath.c_str())), 0);
        RescanWorkFolder();
    }
    static std::unique_ptr<TdlgStoreEdit> Blueprint(const char* a_pName)
    {
        auto l_pSheet = std::make_unique<TdlgStoreEdit>(nullptr, false, false, nullptr);
        l_pSheet->SetResRef(CResRef(a_pName), 1);
        l_pSheet->FormShow();
        return l_pSheet;
    }
    // The sheet works on r_instance itself, and bOkClick writes into it, so the store has to
    // outlive the sheet. The tests declare the store first for that reason.
    static std::unique_ptr<TdlgStoreEdit> Instance(TQDStoreInstance& r_instance)
    {
        auto l_pSheet = std::make_unique<TdlgStoreEdit>(nullptr, true, false, &r_instance);
        l_pSheet->FormShow();
        return l_pSheet;
    }
    // Finds the node by the number in its UserRole data, not by its text. A node without such a
    // number reads as 0, so pass a non-zero base item.
    static void ChooseBaseItem(TdlgStoreEdit& r_sheet, int32_t a_nBaseItem)
    {
        QTreeWidget* l_pTree = r_sheet.BaseItemChooser->tvDisplay;
        for (QTreeWidgetItemIterator l_it(l_pTree); *l_it != nullptr; ++l_it) {
            if ((*l_it)->data(0, Qt::UserRole).toInt() == a_nBaseItem) {
                l_pTree->setCurrentItem(*l_it);
                return;
            }
        }
        ADD_FAILURE() << "no chooser node for base item " << a_nBaseItem;
    }
};

TEST_F(StoreDialog, AMarkUpBelowTheMarkDownIsRaisedToIt)
{
    TQDStoreInstance l_store(static_cast<Scene*>(nullptr));
    l_store.MarkUp = 50;
    l_store.MarkDown = 80;
    // BlackMarket is left at its default here, and the stolen-goods box is disabled; the next test
    // sets it to 1 before using that box.
    l_store.BM_MarkDown = 10;
    auto l_pSheet = Instance(l_store);
    EXPECT_EQ(l_pSheet->udMarkUp->value(), 80);
    EXPECT_EQ(l_pSheet->udMarkDown->value(), 80);
    EXPECT_FALSE(l_pSheet->udBMMarkDown->isEnabled());
}

// The sheet keeps stolen-goods mark-down <= mark-down <= mark-up, and the value edited last wins.
// From 40, 70, 85, setting the first to 90 pushes the others up to 90; 60 in the middle then
// lowers only the first; 30 at the top lowers both below it.
TEST_F(StoreDialog, RaisingTheStolenGoodsMarkDownRaisesTheMarkDownAndTheMarkUp)
{
    TQDStoreInstance l_store(static_cast<Scene*>(nullptr));
    l_store.MarkUp = 85;
    l_store.MarkDown = 70;
    l_store.BlackMarket = 1;
    l_store.BM_MarkDown = 40;
    auto l_pSheet = Instance(l_store);
    ASSERT_EQ(l_pSheet->udMarkDown->value(), 70);
    l_pSheet->udBMMarkDown->setValue(90);
    EXPECT_EQ(l_pSheet->udBMMarkDown->value(), 90);
    EXPECT_EQ(l_pSheet->udMarkDown->value(), 90);
    EXPECT_EQ(l_pSheet->udMarkUp->value(), 90);
    // Lowering the mark-down pulls the stolen-goods mark-down along, the mark-up stays.
    l_pSheet->udMarkDown->setValue(60);
    EXPECT_EQ(l_pSheet->udBMMarkDown->value(), 60);
    EXPECT_EQ(l_pSheet->udMarkUp->value(), 90);
    // A mark-up below the mark-down pulls it down.
    l_pSheet->udMarkUp->setValue(30);
    EXPECT_EQ(l_pSheet->udMarkDown->value(), 30);
    EXPECT_EQ(l_pSheet->udBMMarkDown->value(), 30);
}

TEST_F(StoreDialog, LimitedGoldSwitchedOnAtMinusOneShows10000AndOffMinusOne)
{
    TQDStoreInstance l_store(static_cast<Scene*>(nullptr));
    // In both fields -1 stands for switched off, so the gold box starts unchecked and its edit
    // disabled.
    l_store.StoreGold = -1;
    l_store.IdentifyPrice = -1;
    auto l_pSheet = Instance(l_store);
    EXPECT_FALSE(l_pSheet->xbHasLimitedGold->isChecked());
    EXPECT_FALSE(l_pSheet->eStoreGold->isEnabled());
    l_pSheet->xbHasLimitedGold->click();
    EXPECT_EQ(l_pSheet->eStoreGold->text(), QStringLiteral("10000"));
    EXPECT_TRUE(l_pSheet->eStoreGold->isEnabled());
    l_pSheet->xbHasLimitedGold->click();
    EXPECT_EQ(l_pSheet->eStoreGold->text(), QStringLiteral("-1"));
    l_pSheet->xbWillIdentify->click();
    EXPECT_EQ(l_pSheet->eIdentifyPrice->text(), QStringLiteral("100"));
    // The gold limit was switched on and off again, so OK has to store -1 and not the 10000 shown
    // in between; the identify price stays on and is stored as 100.
    l_pSheet->bOkClick();
    EXPECT_EQ(l_store.StoreGold, -1);
    EXPECT_EQ(l_store.IdentifyPrice, 100);
}

TEST_F(StoreDialog, SwitchingToOnlyBuyStoresWillOnlyBuyAndEmptiesWillNotBuy)
{
    TQDStoreInstance l_store(static_cast<Scene*>(nullptr));
    l_store.WillNotBuy = {1, 22, 999};
    auto l_pSheet = Instance(l_store);
    EXPECT_TRUE(l_pSheet->rbWillNotBuy->isChecked());
    // A number without a base item row is left out.
    EXPECT_EQ(l_pSheet->lbRestrictedItems->count(), 2);
    // One list box serves both rules, so the switch keeps its items and OK writes them to the
    // other vector. The result is sorted in a copy because the list's order is not part of the
    // check.
    l_pSheet->rbWillOnlyBuy->click();
    l_pSheet->bOkClick();
    EXPECT_TRUE(l_store.WillNotBuy.empty());
    std::vector<int32_t> l_only = l_store.WillOnlyBuy;
    std::sort(l_only.begin(), l_only.end());
    EXPECT_EQ(l_only, (std::vector<int32_t>{1, 22}));
}

TEST_F(StoreDialog, ABaseItemAddedTwiceIsListedOnce)
{
    TQDStoreInstance l_store(static_cast<Scene*>(nullptr));
    auto l_pSheet = Instance(l_store);
    ChooseBaseItem(*l_pSheet, 16);
    l_pSheet->bRestrictedItemsAdd->click();
    // The second click must leave the list as it is, without a second entry for 16.
    l_pSheet->bRestrictedItemsAdd->click();
    EXPECT_EQ(l_pSheet->lbRestrictedItems->count(), 1);
    EXPECT_EQ(l_pSheet->lbRestrictedItems->item(0)->data(Qt::UserRole).toInt(), 16);
}

TEST_F(StoreDialog, OkOnABlueprintWithoutACategoryIsRefused)
{
    TQDStoreTemplate l_store;
    l_store.TemplateResRef = CResRef("shop");
    // 255 marks a blueprint without a palette category; the tests that expect OK to succeed use 2.
    l_store.m_nPaletteID = 255;
    WriteStore("shop.utm", l_store, 2051);
    auto l_pSheet = Blueprint("shop");
    // Cleared so that the list compared below holds only what OK itself raises, which has to be
    // exactly one message.
    m_prompter.Clear();
    l_pSheet->bOkClick();
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67083")});
    EXPECT_NE(l_pSheet->result(), QDialog::Accepted);
}

TEST_F(StoreDialog, AnOlderBtmBlueprintIsSavedAsAUtm)
{
    TQDStoreTemplate l_store;
    l_store.TemplateResRef = CResRef("oldshop");
    l_store.MarkUp = 140;
    l_store.m_nPaletteID = 2;
    WriteStore("oldshop.btm", l_store, 2050);
    // The earlier release's files carry their own file type.
    std::string l_sBytes = ReadWorkFile("oldshop.btm");
    ASSERT_GE(l_sBytes.size(), 4u);
    l_sBytes.replace(0, 4, "BTM ");
    ASSERT_TRUE(WriteWorkFile("oldshop.btm", l_sBytes));
    auto l_pSheet = Blueprint("oldshop");
    // Opening keeps the old type; only saving moves the store to 2051.
    EXPECT_EQ(l_pSheet->ResType, 2050);
    EXPECT_EQ(l_pSheet->udMarkUp->value(), 140);
    l_pSheet->udMarkUp->setValue(160);
    l_pSheet->bOkClick();
    EXPECT_EQ(l_pSheet->result(), QDialog::Accepted);
    EXPECT_TRUE(WorkFileExists("oldshop.UTM"));
    TQDStoreTemplate l_read;
    // Loading by type 2051 reads the new file, and 160 tells it from the .btm, which was written
    // with 140.
    ASSERT_NE(l_read.Load(CTavString("oldshop"), 2051), 0);
    EXPECT_EQ(l_read.MarkUp, 160);
}

TEST_F(StoreDialog, ACopyTakesTheNextFreeNameAndRefusesATakenOne)
{
    TQDStoreTemplate l_store;
    l_store.TemplateResRef = CResRef("shop");
    l_store.m_nPaletteID = 2;
    WriteStore("shop.utm", l_store, 2051);
    // Built by hand because Blueprint passes false for the third argument, the one that asks for a
    // copy.
    auto l_pSheet = std::make_unique<TdlgStoreEdit>(nullptr, false, true, nullptr);
    ASSERT_TRUE(l_pSheet->SetResRef(CResRef("shop"), 1));
    l_pSheet->FormShow();
    EXPECT_FALSE(l_pSheet->eResRef->isReadOnly());
    EXPECT_EQ(l_pSheet->eResRef->text(), QStringLiteral("shop001"));
    // With a category set, the refusal below can only come from the name. The same sheet then
    // accepts shop001, so a refused OK leaves it usable.
    l_pSheet->SetPaletteId(2);
    l_pSheet->eResRef->setText(QStringLiteral("shop"));
    m_prompter.Clear();
    l_pSheet->bOkClick();
    EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#57960")});
    l_pSheet->eResRef->setText(QStringLiteral("shop001"));
    l_pSheet->bOkClick();
    EXPECT_EQ(l_pSheet->result(), QDialog::Accepted);
    EXPECT_TRUE(WorkFileExists("shop001.UTM"));
}

}  // namespace
