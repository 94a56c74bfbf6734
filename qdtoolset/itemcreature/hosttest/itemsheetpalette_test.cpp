// The main window opens the item sheet from its palette: a double click on the demo sword in the
// custom item palette opens the sheet on the blueprint itself, and what is typed into it and
// confirmed reaches the ".UTI" in the work folder, the palette node and the area view; a copy gets
// the next free name and a node of its own; Cancel writes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/path.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettechooser.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtitem.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/palettewriter.h"
#include "testsupport/scriptedprompter.h"

namespace itemsheetpalette_test {

namespace fs = std::filesystem;

class DemoCopy : public ::testing::Environment {
public:
    void SetUp() override { qdv::test::AreaViewFixture::CopyDemoInstallation(QDV_DEMO_INSTALL); }
    void TearDown() override { qdv::test::AreaViewFixture::RemoveDemoInstallation(); }
};
const ::testing::Environment* const g_pDemoCopy = ::testing::AddGlobalTestEnvironment(new DemoCopy);

bool WriteFile(const std::string& a_sPath, const std::string& a_sBytes)
{
    std::ofstream l_out(a_sPath, std::ios::binary | std::ios::trunc);
    l_out << a_sBytes;
    return static_cast<bool>(l_out);
}

std::string ReadFile(const fs::path& a_path)
{
    std::ifstream l_in(a_path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
}

// The demo module open with its yard, the item palette's custom page shown.
class ItemSheetPalette : public qdv::test::AreaViewFixture {
protected:
    void SetUp() override
    {
        AreaViewFixture::SetUp();
        // The sheets run in the editor's own modal loop, driven as they show.
        m_prompter.RunDialogsModally(true);
        ASSERT_TRUE(OpenDemoModule());
        // The demo files its items in no category; here its palette gives them two, as a
        // module's palette made by the editor has them.
        ASSERT_TRUE(WriteFile(WorkFolder() + "/itempalcus.itp",
                              qdv::test::BuildPalette({qdv::test::PaletteBranch(
                                  "Items", {qdv::test::PaletteCategory(kWeapons, "Weapons",
                                                                       {qdv::test::PaletteBlueprint("demo_sword", "Sword")}),
                                            qdv::test::PaletteCategory(kJewels, "Jewels",
                                                                       {qdv::test::PaletteBlueprint("demo_gem", "Gem"),
                                                                        qdv::test::PaletteBlueprint("demo_charm", "Charm")})})})));
        g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
        m_pFrame->fraPalettes->RefreshCustomPalettes(true);
        ASSERT_NE(OpenArea("demo_yard"), nullptr);
        TfraMainPalette* l_pPalette = m_pFrame->fraPalettes;
        ASSERT_NE(l_pPalette, nullptr);
        // Opening the area showed the palette pane.
        ASSERT_TRUE(QTest::qWaitFor([l_pPalette] { return l_pPalette->isVisible(); }));
        QTest::mouseClick(l_pPalette->tbItems, Qt::LeftButton);
        QTabBar* l_pTabs = l_pPalette->pcMain->tabBar();
        QTest::mouseClick(l_pTabs, Qt::LeftButton, Qt::NoModifier,
                          l_pTabs->tabRect(l_pPalette->pcMain->indexOf(l_pPalette->tsCustom)).center());
        ASSERT_EQ(l_pPalette->pcMain->currentWidget(), l_pPalette->tsCustom);
        m_pTree = l_pPalette->GetCustomTree(TdlgItemEdit::kItemResType);
        ASSERT_NE(m_pTree, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_pTree->isVisible(); }));
        // The start-up's own report (no sound here) is not the tests'.
        m_prompter.Clear();
    }
    std::string WorkFolder() const { return qdv::path::ToNative(m_pFrame->Module->WorkFolder.CStr()); }
    // Whether the work folder holds the file, its name matched ignoring case as the editor does.
    bool WorkFileExists(const char* a_pName) const
    {
        return fs::exists(qdv::path::ToNative(WorkFolder() + "/" + a_pName));
    }
    QTreeWidgetItem* Node(const char* a_pName) const
    {
        for (QTreeWidgetItemIterator l_it(m_pTree); *l_it != nullptr; ++l_it) {
            if (IsPaletteBlueprint(*l_it) && GetPaletteNodeResRef(*l_it).GetResRefStr().CompareNoCase(a_pName)) {
                return *l_it;
            }
        }
        return nullptr;
    }
    int BlueprintNodes() const
    {
        int l_nCount = 0;
        for (QTreeWidgetItemIterator l_it(m_pTree); *l_it != nullptr; ++l_it) {
            l_nCount += IsPaletteBlueprint(*l_it) ? 1 : 0;
        }
        return l_nCount;
    }
    // Once a window of the class runs its modal loop, a_drive works it; it is closed if it is still
    // open after that, so that a failing test never hangs in the loop. r_bDriven tells that it ran.
    template <class TWindow>
    void WhenShown(bool& r_bDriven, std::function<void(TWindow&)> a_drive)
    {
        r_bDriven = false;
        auto* l_pTimer = new QTimer(m_pFrame.get());
        QObject::connect(l_pTimer, &QTimer::timeout, l_pTimer, [l_pTimer, &r_bDriven, a_drive] {
            auto* l_pWindow = dynamic_cast<TWindow*>(QApplication::activeModalWidget());
            if (l_pWindow == nullptr || !l_pWindow->isVisible()) {
                return;
            }
            l_pTimer->stop();
            l_pTimer->deleteLater();
            r_bDriven = true;
            a_drive(*l_pWindow);
            if (l_pWindow->isVisible()) {
                l_pWindow->reject();
            }
        });
        l_pTimer->start(5);
    }
    void WhenTheSheetIsShown(std::function<void(TdlgItemEdit&)> a_drive)
    {
        WhenShown<TdlgItemEdit>(m_bDriven, std::move(a_drive));
    }
    // The sheet's category through its chooser: the category node of the ID clicked, then OK.
    void ChooseCategory(TdlgItemEdit& r_sheet, uint8_t a_nCategory)
    {
        bool l_bChosen = false;
        WhenShown<TdlgPaletteChooser>(l_bChosen, [a_nCategory](TdlgPaletteChooser& r_chooser) {
            QTreeWidgetItem* l_pCategory = nullptr;
            for (QTreeWidgetItemIterator l_it(r_chooser.tvPalette); *l_it != nullptr && l_pCategory == nullptr; ++l_it) {
                l_pCategory = GetPaletteNodeCategoryId(*l_it) == a_nCategory ? *l_it : nullptr;
            }
            ASSERT_NE(l_pCategory, nullptr);
            r_chooser.tvPalette->scrollToItem(l_pCategory);
            QTest::mouseClick(r_chooser.tvPalette->viewport(), Qt::LeftButton, {},
                              r_chooser.tvPalette->visualItemRect(l_pCategory).center());
            QTest::mouseClick(r_chooser.bOK, Qt::LeftButton);
        });
        QTest::mouseClick(r_sheet.bPaletteCategory, Qt::LeftButton);
        EXPECT_TRUE(l_bChosen);
        EXPECT_EQ(r_sheet.PaletteId, a_nCategory);
    }
    void DoubleClick(QTreeWidgetItem* a_pNode)
    {
        m_pTree->scrollToItem(a_pNode);
        const QPoint l_point = m_pTree->visualItemRect(a_pNode).center();
        QTest::mouseClick(m_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, l_point);
        QTest::mouseDClick(m_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, l_point);
    }

    static constexpr uint8_t kWeapons = 3;
    static constexpr uint8_t kJewels = 5;
    QTreeWidget* m_pTree = nullptr;
    bool m_bDriven = false;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(ItemSheetPalette, ADoubleClickOnACustomItemEditsItsBlueprintInPlace)
{
    QTreeWidgetItem* l_pSword = Node("demo_sword");
    ASSERT_NE(l_pSword, nullptr);
    const int l_nNodes = BlueprintNodes();
    TQDItemTemplate l_before;
    ASSERT_EQ(l_before.Load(CTavString("demo_sword"), TdlgItemEdit::kItemResType), 1);
    ASSERT_EQ(l_before.m_nPaletteID, kPaletteNoCategory) << "the demo's sword is filed by the palette alone";
    const uint8_t l_nCategory = GetPaletteNodeCategoryId(l_pSword->parent());
    ASSERT_EQ(l_nCategory, kWeapons);
    m_pView->SetModified(false);

    WhenTheSheetIsShown([this, l_nCategory](TdlgItemEdit& r_sheet) {
        EXPECT_STREQ(r_sheet.eResRef->text().toLatin1().constData(), "demo_sword");
        EXPECT_TRUE(r_sheet.eResRef->isReadOnly()) << "the blueprint itself keeps its name";
        EXPECT_TRUE(r_sheet.bUpdateInstancesInArea->isVisibleTo(&r_sheet)) << "an area is open";
        r_sheet.eTag->selectAll();
        QTest::keyClicks(r_sheet.eTag, QStringLiteral("yard_blade"));
        r_sheet.eName->selectAll();
        QTest::keyClicks(r_sheet.eName, QStringLiteral("Yard Blade"));
        QTest::keyClick(r_sheet.eName, Qt::Key_Tab);
        // Without a category OK refuses (67083): the user picks the one the palette shows.
        QTest::mouseClick(r_sheet.bOK, Qt::LeftButton);
        EXPECT_EQ(m_prompter.Texts(), QStringList{QStringLiteral("#67083")});
        ASSERT_TRUE(r_sheet.isVisible());
        m_prompter.Clear();
        ChooseCategory(r_sheet, l_nCategory);
        QTest::mouseClick(r_sheet.bOK, Qt::LeftButton);
    });
    DoubleClick(l_pSword);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_bDriven; }));
    EXPECT_TRUE(m_prompter.Texts().isEmpty()) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();

    // The blueprint in the work folder, written in place, read back by the editor's own class.
    EXPECT_FALSE(WorkFileExists("demo_sword001.uti"));
    g_pTavResMan->UpdateResourceDirectory("WORKTEMP:");
    TQDItemTemplate l_after;
    ASSERT_EQ(l_after.Load(CTavString("demo_sword"), TdlgItemEdit::kItemResType), 1);
    EXPECT_STREQ(l_after.Tag.CStr(), "yard_blade");
    CTavString l_sName;
    l_after.LocalizedName.GetString(0, l_sName);
    EXPECT_STREQ(l_sName.CStr(), "Yard Blade");
    EXPECT_EQ(l_after.BaseItem, l_before.BaseItem);
    EXPECT_EQ(l_after.m_nPaletteID, l_nCategory);

    // The palette's node is the same blueprint under its new name; it is what a click places.
    EXPECT_EQ(BlueprintNodes(), l_nNodes);
    QTreeWidgetItem* l_pNode = m_pTree->currentItem();
    ASSERT_NE(l_pNode, nullptr);
    EXPECT_STREQ(GetPaletteNodeResRef(l_pNode).GetResRefStr().CStr(), "demo_sword");
    EXPECT_EQ(l_pNode->text(0), QStringLiteral("Yard Blade"));
    EXPECT_TRUE(m_pView->IsModified());
    EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects);
    EXPECT_TRUE(m_pFrame->IdleHandlerInstalled()) << "the main window's idle drawing comes back";
}

TEST_F(ItemSheetPalette, ACopyGetsTheNextFreeNameAndCancelWritesNothing)
{
    QTreeWidgetItem* l_pSword = Node("demo_sword");
    ASSERT_NE(l_pSword, nullptr);
    const std::string l_sOriginal = ReadFile(WorkFolder() + "/demo_sword.uti");
    ASSERT_FALSE(l_sOriginal.empty());
    const int l_nNodes = BlueprintNodes();

    // Cancel: nothing written, no node, the view unchanged.
    m_pView->SetModified(false);
    WhenTheSheetIsShown([](TdlgItemEdit& r_sheet) {
        r_sheet.eTag->selectAll();
        QTest::keyClicks(r_sheet.eTag, QStringLiteral("never_saved"));
        QTest::mouseClick(r_sheet.bCancel, Qt::LeftButton);
    });
    EXPECT_EQ(m_pFrame->EditBlueprint(l_pSword, true, false), QDialog::Rejected);
    EXPECT_TRUE(m_bDriven);
    EXPECT_EQ(ReadFile(WorkFolder() + "/demo_sword.uti"), l_sOriginal);
    EXPECT_FALSE(WorkFileExists("demo_sword001.uti"));
    EXPECT_EQ(BlueprintNodes(), l_nNodes);
    EXPECT_FALSE(m_pView->IsModified());

    // A copy, the update button hidden as the inventory asks: OK writes it under the next free
    // name and adds its node; the original stays as it was.
    const uint8_t l_nCategory = kJewels;
    WhenTheSheetIsShown([this, l_nCategory](TdlgItemEdit& r_sheet) {
        EXPECT_FALSE(r_sheet.eResRef->isReadOnly());
        EXPECT_STREQ(r_sheet.eResRef->text().toLatin1().constData(), "demo_sword001");
        EXPECT_FALSE(r_sheet.bUpdateInstancesInArea->isVisibleTo(&r_sheet));
        ChooseCategory(r_sheet, l_nCategory);
        QTest::mouseClick(r_sheet.bOK, Qt::LeftButton);
    });
    EXPECT_EQ(m_pFrame->EditBlueprint(l_pSword, true, true), 1);
    EXPECT_TRUE(m_bDriven);
    EXPECT_TRUE(m_prompter.Texts().isEmpty()) << m_prompter.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ReadFile(WorkFolder() + "/demo_sword.uti"), l_sOriginal);
    ASSERT_TRUE(WorkFileExists("demo_sword001.uti"));
    EXPECT_EQ(BlueprintNodes(), l_nNodes + 1);
    QTreeWidgetItem* l_pCopy = Node("demo_sword001");
    ASSERT_NE(l_pCopy, nullptr);
    EXPECT_EQ(m_pTree->currentItem(), l_pCopy);
    EXPECT_EQ(GetPaletteNodeCategoryId(l_pCopy->parent()), kJewels) << "filed under the category chosen";
    EXPECT_EQ(m_pFrame->fraPalettes->pcMain->currentWidget(), m_pFrame->fraPalettes->tsCustom);
    EXPECT_TRUE(m_pView->IsModified());
}

}  // namespace itemsheetpalette_test

