// The editor as a newcomer meets it, on the real program with the installation's own texts: the
// menus opened from the keyboard, the property sheets run in the editor's own modal loop (not
// shown by a test's prompter) and driven through the window system's mouse as a person's hand
// drives them, the keys of the area view, and what a saved module shows again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "byhand_harness.h"
#include "byhand_place.h"
#include "byhand_play.h"
#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/moduleselect.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/warning.h"
#include "testsupport/scriptedprompter.h"

namespace byhand_newcomer_case_cpp {

using namespace qdv::test::byhand;

// Open floor of the demo yard, clear of its pillar and walls.
const Vector kFloor{18.0f, 25.0f, 0.0f};

// The window-system timestamp of the pointer events this file sends itself.
int g_nStamp = 1000000;

// A pointer event through the window system, as a person's mouse makes it: Qt picks the widget
// under the point, a widget holding the mouse, or a modal window's block.
void SendPointer(QWidget* a_pWidget, const QPoint& a_at, QEvent::Type a_type, Qt::MouseButton a_button)
{
    QWidget* l_pWindow = a_pWidget->window();
    QWindow* l_pHandle = l_pWindow->windowHandle();
    ASSERT_NE(l_pHandle, nullptr) << l_pWindow->objectName().toStdString() << " has no native window";
    const QPoint l_local = a_pWidget->mapTo(l_pWindow, a_at);
    const Qt::MouseButtons l_held = a_type == QEvent::MouseButtonPress ? Qt::MouseButtons(a_button) : Qt::NoButton;
    g_nStamp += 20;
    qt_handleMouseEvent(l_pHandle, QPointF(l_local), l_pHandle->mapToGlobal(QPointF(l_local)), l_held,
                        a_type == QEvent::MouseMove ? Qt::NoButton : a_button, a_type, Qt::NoModifier, g_nStamp);
}

void SystemClick(QWidget* a_pWidget, const QPoint& a_at, Qt::MouseButton a_button = Qt::LeftButton)
{
    ASSERT_NO_FATAL_FAILURE(SendPointer(a_pWidget, a_at, QEvent::MouseButtonPress, a_button));
    ASSERT_NO_FATAL_FAILURE(SendPointer(a_pWidget, a_at, QEvent::MouseButtonRelease, a_button));
    // No double click with whatever comes next.
    g_nStamp += 1000;
    QApplication::processEvents();
}

void SystemClickButton(QAbstractButton* a_pButton)
{
    ASSERT_NE(a_pButton, nullptr);
    ASSERT_TRUE(a_pButton->isVisible() && a_pButton->isEnabled()) << a_pButton->objectName().toStdString();
    ASSERT_NO_FATAL_FAILURE(SystemClick(a_pButton, a_pButton->rect().center()));
}

// A key through the window system to the window's focus.
void SystemKey(QWidget* a_pWindow, Qt::Key a_key, Qt::KeyboardModifiers a_modifiers = Qt::NoModifier)
{
    QWindow* l_pHandle = a_pWindow->window()->windowHandle();
    ASSERT_NE(l_pHandle, nullptr);
    QTest::keyClick(l_pHandle, a_key, a_modifiers);
    QApplication::processEvents();
}

void Activate(QWidget* a_pWindow)
{
    a_pWindow->activateWindow();
    a_pWindow->raise();
    ASSERT_TRUE(QTest::qWaitForWindowActive(a_pWindow)) << a_pWindow->objectName().toStdString() << " is not active";
}

// File > Open from the keyboard (Ctrl+O), the demo module chosen in the list.
void OpenDemoByKeys(TfrmFrame& r_frame)
{
    WhenShown(QStringLiteral("dlgModuleSelect"), [](QWidget* a_pWindow) {
        auto* l_pChooser = dynamic_cast<TdlgModuleSelect*>(a_pWindow);
        ASSERT_NE(l_pChooser, nullptr);
        ASSERT_NE(ClickListItem(l_pChooser->lbModules, QStringLiteral("demo.mod")), nullptr);
        Click(l_pChooser->bOk);
    });
    ASSERT_NO_FATAL_FAILURE(Activate(&r_frame));
    ASSERT_NO_FATAL_FAILURE(SystemKey(&r_frame, Qt::Key_O, Qt::ControlModifier));
    ASSERT_TRUE(WaitFor([&] { return r_frame.Module != nullptr && AllStepsRan(); })) << "Ctrl+O opened no module";
}

// The demo module opened by Ctrl+O and its yard by the module contents: the yard's view, or null.
TfrmViewerArea* OpenYard(TfrmFrame& r_frame)
{
    OpenDemoByKeys(r_frame);
    if (::testing::Test::HasFatalFailure()) {
        return nullptr;
    }
    return OpenAreaFromContents(r_frame, QStringLiteral("The Yard"));
}

// The standard palette's tree of the kind whose button is given.
QTreeWidget* StandardTree(TfraMainPalette& r_palette, QToolButton* a_pKind)
{
    Click(a_pKind);
    QTabBar* l_pTabs = r_palette.pcMain->tabBar();
    ClickAt(l_pTabs, l_pTabs->tabRect(r_palette.pcMain->indexOf(r_palette.tsStandard)).center());
    return r_palette.GetActiveTree();
}

// The standard Villager placed on the yard's floor with two clicks; the creature placed.
TQDCreatureInstance* PlaceVillager(TfrmFrame& r_frame, TfrmViewerArea& r_view)
{
    QTreeWidget* l_pTree = StandardTree(*r_frame.fraPalettes, r_frame.fraPalettes->tbCreatures);
    EXPECT_NE(l_pTree, nullptr);
    QTreeWidgetItem* l_pVillager = l_pTree != nullptr ? FindTreeItem(l_pTree, QStringLiteral("Villager")) : nullptr;
    EXPECT_NE(l_pVillager, nullptr) << "the standard creatures show no Villager";
    if (l_pVillager == nullptr) {
        return nullptr;
    }
    ClickTreeItem(l_pTree, l_pVillager);
    const size_t l_nBefore = r_view.GitFile->Creatures.size();
    ClickWorld(r_view, kFloor);
    EXPECT_EQ(r_view.GitFile->Creatures.size(), l_nBefore + 1) << "the click placed no villager";
    if (r_view.GitFile->Creatures.size() != l_nBefore + 1) {
        return nullptr;
    }
    return r_view.GitFile->Creatures.back().get();
}

size_t InventoryCount(const TQDCreatureInstance& r_creature)
{
    const TQDContainer& r_inventory = r_creature;
    return r_inventory.m_lItems != nullptr ? r_inventory.m_lItems->size() : 0;
}

// Every top menu opens on Alt and its marked letter; no tool button takes one of those letters
// (the fog button once took Alt+F and left the area view one flat colour); Environment > Fog
// shows the fog switch and turns it back off.
TEST(ToolsetNewcomer, AltAndAMenusLetterOpensThatMenuAndFogIsShownAndResetInItsMenu)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    TfrmViewerArea* l_pView = OpenYard(r_frame);
    ASSERT_NE(l_pView, nullptr);
    TQDTOptions* l_pOptions = l_pView->Preferences;
    ASSERT_NE(l_pOptions, nullptr);
    ASSERT_EQ(l_pOptions->ShowFog, 0) << "a new installation starts with fog";

    std::vector<QChar> l_letters;
    for (QAction* l_pTop : r_frame.menuBar()->actions()) {
        if (!l_pTop->isVisible() || l_pTop->menu() == nullptr) {
            continue;
        }
        const QKeySequence l_mnemonic = QKeySequence::mnemonic(l_pTop->text());
        ASSERT_FALSE(l_mnemonic.isEmpty()) << "the menu " << l_pTop->text().toStdString() << " marks no letter";
        const Qt::Key l_key = l_mnemonic[0].key();
        ASSERT_TRUE(l_key >= Qt::Key_A && l_key <= Qt::Key_Z) << l_pTop->text().toStdString();
        const QChar l_cLetter(static_cast<char16_t>(u'a' + (l_key - Qt::Key_A)));
        for (QChar l_cSeen : l_letters) {
            ASSERT_NE(l_cSeen, l_cLetter) << "two menus share Alt+" << QString(l_cLetter).toStdString();
        }
        l_letters.push_back(l_cLetter);
        ASSERT_NO_FATAL_FAILURE(Activate(&r_frame));
        ASSERT_NO_FATAL_FAILURE(SystemKey(&r_frame, l_key, Qt::AltModifier));
        QMenu* l_pMenu = l_pTop->menu();
        EXPECT_TRUE(WaitFor([l_pMenu] { return l_pMenu->isVisible(); }, 5000))
            << "Alt+" << QString(l_cLetter).toStdString() << " did not open " << l_pTop->text().toStdString();
        if (l_pMenu->isVisible()) {
            QTest::keyClick(l_pMenu, Qt::Key_Escape);
            ASSERT_TRUE(WaitFor([l_pMenu] { return !l_pMenu->isVisible(); }));
        }
        // The menu bar keeps its keyboard mode after one Escape: a second leaves it.
        SystemKey(&r_frame, Qt::Key_Escape);
        EXPECT_EQ(l_pOptions->ShowFog, 0) << "Alt+" << QString(l_cLetter).toStdString() << " switched fog on";
    }
    EXPECT_NE(std::find(l_letters.begin(), l_letters.end(), QLatin1Char('f')), l_letters.end()) << "no menu on Alt+F";

    // Fog on and off again by its menu item, which shows its state.
    QAction* l_pFog = MenuItem(r_frame, {QStringLiteral("Environment"), QStringLiteral("Fog")});
    ASSERT_NE(l_pFog, nullptr);
    EXPECT_FALSE(l_pFog->isChecked());
    ASSERT_NO_FATAL_FAILURE(TriggerMenu(r_frame, {QStringLiteral("Environment"), QStringLiteral("Fog")}));
    EXPECT_EQ(l_pOptions->ShowFog, 1);
    EXPECT_TRUE(l_pFog->isChecked()) << "the fog switch is on but its menu item does not say so";
    ASSERT_NO_FATAL_FAILURE(TriggerMenu(r_frame, {QStringLiteral("Environment"), QStringLiteral("Fog")}));
    EXPECT_EQ(l_pOptions->ShowFog, 0);
    EXPECT_FALSE(l_pFog->isChecked());
}

// A creature's sheet opened by a double click in the area view and run modally; its inventory
// editor opened from the sheet gets an item and OK: the sheet stays open and holds the item, its
// OK stores it in the creature, and the mouse works again at once in the area view and the panes.
TEST(ToolsetNewcomer, TheInventoryOkKeepsTheItemInTheOpenSheetAndTheMouseWorksAfterwards)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    qdv::test::ScriptedPrompter& r_prompter = l_editor.Prompter();
    TfrmViewerArea* l_pView = OpenYard(r_frame);
    ASSERT_NE(l_pView, nullptr);
    TQDCreatureInstance* l_pVillager = PlaceVillager(r_frame, *l_pView);
    ASSERT_NE(l_pVillager, nullptr);
    const size_t l_nItems = InventoryCount(*l_pVillager);
    r_prompter.RunDialogsModally(true);

    bool l_bSheetOpenAfterInventory = false;
    int l_nSheetRows = -1;
    WhenShown(QStringLiteral("dlgCreatureEdit"), [&](QWidget* a_pWindow) {
        auto* l_pSheet = dynamic_cast<TdlgCreatureEdit*>(a_pWindow);
        ASSERT_NE(l_pSheet, nullptr);
        // The inventory's warning (on in a new installation) is answered OK.
        ASSERT_NE(g_pQDTOptions, nullptr);
        if (g_pQDTOptions->WarnInventory != 0) {
            WhenShown(QStringLiteral("dlgWarning"), [](QWidget* a_pWarning) {
                auto* l_pBox = dynamic_cast<TdlgWarning*>(a_pWarning);
                ASSERT_NE(l_pBox, nullptr);
                ASSERT_NO_FATAL_FAILURE(SystemClickButton(l_pBox->bOk));
            });
        }
        WhenShown(QStringLiteral("dlgInventory"), [&](QWidget* a_pInventory) {
            auto* l_pEditor = dynamic_cast<TdlgInventory*>(a_pInventory);
            ASSERT_NE(l_pEditor, nullptr);
            // Every tab and every button of the editor shows its caption or its picture on the
            // installation (the last page tab once had no words in the editor's talk table).
            QStringList l_blank;
            for (QTabWidget* l_pTabs : l_pEditor->findChildren<QTabWidget*>()) {
                for (int i = 0; i < l_pTabs->count(); ++i) {
                    if (l_pTabs->tabText(i).trimmed().isEmpty() && l_pTabs->tabIcon(i).isNull()) {
                        l_blank << l_pTabs->objectName() + QStringLiteral(" tab ") + l_pTabs->widget(i)->objectName();
                    }
                }
            }
            for (QAbstractButton* l_pButton : l_pEditor->findChildren<QAbstractButton*>()) {
                // A tab bar's own scroll arrows draw their sign.
                const auto* l_pTool = qobject_cast<QToolButton*>(l_pButton);
                const bool l_bArrow = l_pTool != nullptr && l_pTool->arrowType() != Qt::NoArrow;
                if (l_pButton->isVisibleTo(l_pEditor) && !l_bArrow && l_pButton->text().trimmed().isEmpty() &&
                    l_pButton->icon().isNull()) {
                    l_blank << l_pButton->objectName();
                }
            }
            EXPECT_TRUE(l_blank.isEmpty()) << "without a caption: " << l_blank.join(QStringLiteral(", ")).toStdString();
            QTreeWidget* l_pTree = l_pEditor->tvCustomItems;
            ASSERT_NO_FATAL_FAILURE(byhand_place_cpp::Reveal(l_pTree));
            QTreeWidgetItem* l_pGem = FindTreeItem(l_pTree, QStringLiteral("Green Gem"));
            ASSERT_NE(l_pGem, nullptr) << "the inventory editor does not offer the module's gem";
            const int l_nRows = l_pEditor->dgBackpack->rowCount();
            ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pTree, l_pGem));
            ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pTree, l_pGem, true));
            ASSERT_TRUE(WaitFor([&] { return l_pEditor->dgBackpack->rowCount() > l_nRows; })) << "the gem is not in the backpack";
            ASSERT_NO_FATAL_FAILURE(SystemClickButton(l_pEditor->mbOk));
        });
        ASSERT_NO_FATAL_FAILURE(byhand_place_cpp::Reveal(l_pSheet->bInventory));
        ASSERT_NO_FATAL_FAILURE(SystemClickButton(l_pSheet->bInventory));
        ASSERT_TRUE(WaitFor([] { return FindWindow(QStringLiteral("dlgInventory")) == nullptr; }));
        // The person looks at the sheet again before pressing its OK: the sheet's own modal loop
        // runs in between.
        WhenShown(QStringLiteral("dlgCreatureEdit"), [&l_bSheetOpenAfterInventory, &l_nSheetRows](QWidget* a_pAgain) {
            auto* l_pAgain = dynamic_cast<TdlgCreatureEdit*>(a_pAgain);
            ASSERT_NE(l_pAgain, nullptr);
            l_bSheetOpenAfterInventory = QApplication::activeModalWidget() == l_pAgain;
            l_nSheetRows = l_pAgain->Inventory != nullptr && l_pAgain->Inventory->m_lItems != nullptr
                               ? static_cast<int>(l_pAgain->Inventory->m_lItems->size())
                               : -1;
            ASSERT_NO_FATAL_FAILURE(SystemClickButton(l_pAgain->bOK));
        });
    });
    // A person's right click on the villager and Properties on its menu, by the window system's
    // mouse.
    const Vector l_vAt = l_pVillager->m_vPosition;
    QPoint l_at;
    ASSERT_TRUE(WorldToPanel(*l_pView, Vector{l_vAt.x, l_vAt.y, l_vAt.z + 1.0f}, l_at));
    ASSERT_NO_FATAL_FAILURE(Activate(&r_frame));
    ASSERT_NO_FATAL_FAILURE(SendPointer(l_pView->GLView, l_at, QEvent::MouseMove, Qt::NoButton));
    ASSERT_NO_FATAL_FAILURE(SystemClick(l_pView->GLView, l_at, Qt::RightButton));
    QMenu* l_pMenu = l_pView->pmViewerArea;
    ASSERT_TRUE(WaitFor([l_pMenu] { return l_pMenu->isVisible(); }, 5000)) << "the right click opened no menu";
    // Every entry the menu shows for the creature has its caption (once only two of them did).
    QStringList l_uncaptioned;
    for (QAction* l_pEntry : l_pMenu->actions()) {
        if (l_pEntry->isVisible() && !l_pEntry->isSeparator() &&
            (l_pEntry->text().trimmed().isEmpty() || l_pEntry->text().startsWith(QLatin1Char('#')))) {
            l_uncaptioned << l_pEntry->objectName();
        }
    }
    EXPECT_TRUE(l_uncaptioned.isEmpty()) << "entries without a caption: " << l_uncaptioned.join(QStringLiteral(", ")).toStdString();
    QAction* l_pProperties = l_pView->PopupAction("actInstanceProperties");
    ASSERT_TRUE(l_pProperties != nullptr && l_pProperties->isVisible()) << "the menu offers no Properties";
    ASSERT_NO_FATAL_FAILURE(SystemClick(l_pMenu, l_pMenu->actionGeometry(l_pProperties).center()));
    ASSERT_TRUE(WaitFor([] { return AllStepsRan(); })) << "the sheet's steps did not all run";
    ASSERT_TRUE(WaitFor([] { return FindWindow(QStringLiteral("dlgCreatureEdit")) == nullptr; })) << "the sheet stayed open";

    EXPECT_TRUE(l_bSheetOpenAfterInventory) << "the inventory's OK closed the sheet as well";
    EXPECT_EQ(l_nSheetRows, static_cast<int>(l_nItems) + 1) << "the sheet does not hold the gem";
    ASSERT_EQ(l_pView->GitFile->Creatures.back().get(), l_pVillager);
    EXPECT_EQ(InventoryCount(*l_pVillager), l_nItems + 1) << "the sheet's OK did not keep the gem";

    // The mouse works at once: a click beside the villager and one on it select as they should,
    // and a click in the module contents selects its node.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "a widget still holds the mouse";
    ASSERT_NO_FATAL_FAILURE(Activate(&r_frame));
    QPoint l_empty;
    ASSERT_TRUE(WorldToPanel(*l_pView, Vector{l_vAt.x + 4.0f, l_vAt.y, 0.0f}, l_empty));
    ASSERT_NO_FATAL_FAILURE(SystemClick(l_pView->GLView, l_empty));
    ASSERT_NO_FATAL_FAILURE(SystemClick(l_pView->GLView, l_at));
    EXPECT_EQ(l_pView->Selection.size(), 1u);
    EXPECT_TRUE(!l_pView->Selection.empty() && l_pView->Selection.front() == l_pVillager) << "the click did not select";
    QTreeWidget* l_pContents = r_frame.fraInventory->tvMain;
    QTreeWidgetItem* l_pTop = l_pContents->topLevelItem(0);
    ASSERT_NE(l_pTop, nullptr);
    l_pContents->setCurrentItem(nullptr);
    ASSERT_NO_FATAL_FAILURE(SystemClick(l_pContents->viewport(), l_pContents->visualItemRect(l_pTop).center()));
    EXPECT_EQ(l_pContents->currentItem(), l_pTop) << "a click in the module contents did nothing";
}

// Delete pressed while the palette's tree has the focus deletes nothing in the area; pressed in
// the 3D panel it deletes the selection.
TEST(ToolsetNewcomer, DeleteInThePaletteTreeDeletesNothingInTheArea)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    TfrmViewerArea* l_pView = OpenYard(r_frame);
    ASSERT_NE(l_pView, nullptr);
    TQDCreatureInstance* l_pVillager = PlaceVillager(r_frame, *l_pView);
    ASSERT_NE(l_pVillager, nullptr);
    const Vector l_vAt = l_pVillager->m_vPosition;
    ASSERT_NO_FATAL_FAILURE(Activate(&r_frame));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(*l_pView, Vector{l_vAt.x, l_vAt.y, l_vAt.z + 1.0f}));
    ASSERT_EQ(l_pView->Selection.size(), 1u) << "the villager is not selected";
    const size_t l_nCreatures = l_pView->GitFile->Creatures.size();

    QTreeWidget* l_pTree = r_frame.fraPalettes->GetActiveTree();
    ASSERT_NE(l_pTree, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pTree, l_pTree->topLevelItem(0)));
    // Back to selecting: the palette click chose a blueprint to place.
    SystemKey(&r_frame, Qt::Key_Escape);
    l_pView->Selection = {l_pVillager};
    l_pTree->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(WaitFor([l_pTree] { return l_pTree->hasFocus(); }));
    ASSERT_NO_FATAL_FAILURE(SystemKey(&r_frame, Qt::Key_Delete));
    EXPECT_EQ(l_pView->GitFile->Creatures.size(), l_nCreatures) << "Delete in the palette deleted the area's selection";

    ASSERT_NO_FATAL_FAILURE(ClickWorld(*l_pView, Vector{l_vAt.x, l_vAt.y, l_vAt.z + 1.0f}));
    ASSERT_EQ(l_pView->Selection.size(), 1u);
    ASSERT_TRUE(WaitFor([l_pView] { return l_pView->GLPanel->hasFocus() || l_pView->GLPanel->isAncestorOf(QApplication::focusWidget()); }));
    ASSERT_NO_FATAL_FAILURE(SystemKey(&r_frame, Qt::Key_Delete));
    EXPECT_EQ(l_pView->GitFile->Creatures.size(), l_nCreatures - 1) << "Delete in the 3D panel deleted nothing";
}

}  // namespace byhand_newcomer_case_cpp

namespace byhand_newcomer_case_cpp {

// The standard palette's blueprint of the kind placed with a click at the point; whether one of
// the kind's list came.
template <class T>
bool PlaceStandard(TfrmFrame& r_frame, TfrmViewerArea& r_view, QToolButton* a_pKind, const QString& a_sName,
                   const Vector& a_vAt, std::vector<std::unique_ptr<T>>& r_list)
{
    QTreeWidget* l_pTree = StandardTree(*r_frame.fraPalettes, a_pKind);
    QTreeWidgetItem* l_pNode = l_pTree != nullptr ? FindTreeItem(l_pTree, a_sName) : nullptr;
    EXPECT_NE(l_pNode, nullptr) << "the standard palette shows no " << a_sName.toStdString();
    if (l_pNode == nullptr) {
        return false;
    }
    ClickTreeItem(l_pTree, l_pNode);
    const size_t l_nBefore = r_list.size();
    ClickWorld(r_view, a_vAt);
    return r_list.size() == l_nBefore + 1;
}

// The module closed by File > Close and opened again by Ctrl+O.
void CloseAndReopen(TfrmFrame& r_frame)
{
    ASSERT_NO_FATAL_FAILURE(TriggerMenu(r_frame, {QStringLiteral("File"), QStringLiteral("Close")}));
    ASSERT_TRUE(WaitFor([&] { return r_frame.Module == nullptr; })) << "the module did not close";
    ASSERT_NO_FATAL_FAILURE(OpenDemoByKeys(r_frame));
}

// The module contents' node of the area's kind ("Creatures") and the names under it.
QStringList ListedUnder(TfrmFrame& r_frame, const QString& a_sArea, const QString& a_sKind)
{
    QStringList l_names;
    QTreeWidget* l_pTree = r_frame.fraInventory->tvMain;
    for (QTreeWidgetItemIterator l_it(l_pTree); *l_it != nullptr; ++l_it) {
        if ((*l_it)->text(0) != a_sArea || TfraMainInventory::AreaResRefOf(*l_it).GetLength() == 0) {
            continue;
        }
        for (int i = 0; i < (*l_it)->childCount(); ++i) {
            QTreeWidgetItem* l_pKind = (*l_it)->child(i);
            if (l_pKind->text(0) == a_sKind) {
                for (int j = 0; j < l_pKind->childCount(); ++j) {
                    l_names << l_pKind->child(j)->text(0);
                }
            }
        }
    }
    return l_names;
}

// A creature placed, the start location moved with the palette's Start tool, Ctrl+S: after the
// module is closed and opened again, the module contents list every creature of the yard (the
// new one too) before the yard is even opened, and the start location stands where it was put.
TEST(ToolsetNewcomer, AfterReopeningTheTreeListsTheObjectsAndTheMovedStartLocationStays)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    TfrmViewerArea* l_pView = OpenYard(r_frame);
    ASSERT_NE(l_pView, nullptr);
    const QStringList l_before = ListedUnder(r_frame, QStringLiteral("The Yard"), QStringLiteral("Creatures"));
    EXPECT_EQ(l_before.size(), static_cast<int>(l_pView->GitFile->Creatures.size()))
        << "the open yard's creatures are not all listed: " << l_before.join(", ").toStdString();
    ASSERT_NE(PlaceVillager(r_frame, *l_pView), nullptr);
    const size_t l_nCreatures = l_pView->GitFile->Creatures.size();
    EXPECT_TRUE(ListedUnder(r_frame, QStringLiteral("The Yard"), QStringLiteral("Creatures")).contains(QStringLiteral("Villager")));

    // The start location put on open floor away from where it was.
    ASSERT_NE(r_frame.Module, nullptr);
    ASSERT_NE(r_frame.Module->Info, nullptr);
    const Vector l_vStart{8.0f, 22.0f, 0.0f};
    ASSERT_TRUE(l_pView->IsWalkableAt(l_vStart, 5.0f));
    ASSERT_GT(std::abs(r_frame.Module->Info->EntryX - l_vStart.x) + std::abs(r_frame.Module->Info->EntryY - l_vStart.y), 3.0f);
    ASSERT_NO_FATAL_FAILURE(Click(r_frame.fraPalettes->sbStartLocation));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(*l_pView, l_vStart));
    EXPECT_NEAR(r_frame.Module->Info->EntryX, l_vStart.x, 0.5f) << "the Start tool did not move the start location";
    EXPECT_NEAR(r_frame.Module->Info->EntryY, l_vStart.y, 0.5f);

    ASSERT_NO_FATAL_FAILURE(Activate(&r_frame));
    ASSERT_NO_FATAL_FAILURE(SystemKey(&r_frame, Qt::Key_S, Qt::ControlModifier));
    ASSERT_TRUE(WaitFor([&] { return !r_frame.IsModified(); })) << "Ctrl+S did not save";
    ASSERT_NO_FATAL_FAILURE(CloseAndReopen(r_frame));
    EXPECT_EQ(r_frame.AreaView, nullptr);
    const QStringList l_after = ListedUnder(r_frame, QStringLiteral("The Yard"), QStringLiteral("Creatures"));
    EXPECT_EQ(l_after.size(), static_cast<int>(l_nCreatures)) << l_after.join(", ").toStdString();
    EXPECT_TRUE(l_after.contains(QStringLiteral("Villager"))) << l_after.join(", ").toStdString();
    EXPECT_FALSE(ListedUnder(r_frame, QStringLiteral("The Yard"), QStringLiteral("Waypoints")).isEmpty());
    ASSERT_NE(r_frame.Module, nullptr);
    EXPECT_NEAR(r_frame.Module->Info->EntryX, l_vStart.x, 0.5f) << "the moved start location was not saved";
    EXPECT_NEAR(r_frame.Module->Info->EntryY, l_vStart.y, 0.5f);
    // Opening the yard lists it once, not twice.
    ASSERT_NE(OpenAreaFromContents(r_frame, QStringLiteral("The Yard")), nullptr);
    EXPECT_EQ(ListedUnder(r_frame, QStringLiteral("The Yard"), QStringLiteral("Creatures")).size(), static_cast<int>(l_nCreatures));
}

// The standard palette's door put into the gap of the yard's wall: it snaps to the wall's door slot.
TEST(ToolsetNewcomer, APaletteDoorClickedIntoTheWallsGapSnapsIntoIt)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    TfrmViewerArea* l_pView = OpenYard(r_frame);
    ASSERT_NE(l_pView, nullptr);
    // Beside the slot's middle, as a hand clicks into a gap.
    const Vector l_vGap{25.0f, 5.3f, 0.0f};
    ASSERT_TRUE(PlaceStandard(r_frame, *l_pView, r_frame.fraPalettes->tbDoors, QStringLiteral("Wooden Door"), l_vGap,
                              l_pView->GitFile->Doors))
        << "the click into the wall's gap placed no door";
    const Vector l_vDoor = l_pView->GitFile->Doors.back()->m_vPosition;
    EXPECT_NEAR(l_vDoor.x, 25.5f, 0.05f) << "the door did not snap to the slot";
    EXPECT_NEAR(l_vDoor.y, 5.0f, 0.05f);
}

// An area open and nothing done for three seconds: the editor uses under 5 % of a core.
TEST(ToolsetNewcomer, AnIdleEditorWithAnAreaOpenUsesAlmostNoProcessorTime)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    TfrmViewerArea* l_pView = OpenYard(r_frame);
    ASSERT_NE(l_pView, nullptr);
    ASSERT_NO_FATAL_FAILURE(Activate(&r_frame));
    // The view has drawn what the opening showed, then settles.
    QTest::qWait(2000);
    const auto l_cpu = [] {
        timespec l_now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &l_now);
        return static_cast<double>(l_now.tv_sec) + static_cast<double>(l_now.tv_nsec) * 1e-9;
    };
    const double l_fBefore = l_cpu();
    QElapsedTimer l_wall;
    l_wall.start();
    QTest::qWait(3000);
    const double l_fUsed = l_cpu() - l_fBefore;
    const double l_fShare = l_fUsed / (static_cast<double>(l_wall.elapsed()) / 1000.0);
    std::cout << "idle with the yard open: " << l_fShare * 100.0 << " % of a core\n";
    EXPECT_LT(l_fShare, 0.05) << "an idle editor used " << l_fShare * 100.0 << " % of a core";
    // A move of the mouse over the view draws it again.
    const int l_nFrames = l_pView->PaintedFrames;
    MoveToWorld(*l_pView, kFloor);
    EXPECT_TRUE(WaitFor([&] { return l_pView->PaintedFrames > l_nFrames; }, 5000)) << "the view did not draw after a move";
}

}  // namespace byhand_newcomer_case_cpp

namespace byhand_newcomer_case_cpp {

// Build > Test Module plays the module with its own scripts: the demo's client-enter script
// welcomes the player, and the client's chat window shows the words.
TEST(ToolsetNewcomer, TestModuleRunsTheModulesEnterScriptAndTheChatShowsItsWelcome)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    ASSERT_NE(OpenYard(r_frame), nullptr);
    std::string l_sDriver;
    int l_nExit = -1;
    const std::string l_sLog = TestModuleDriven(r_frame, l_editor.Prompter(),
                                                {"wait-area", "wait-text PNL_CHAT Welcome_to_the_yard", "state", "quit"},
                                                l_sDriver, l_nExit);
    ASSERT_FALSE(l_sLog.empty());
    EXPECT_EQ(l_sLog.find("autoplay: failed"), std::string::npos) << l_sLog;
    EXPECT_NE(l_sLog.find("autoplay: text PNL_CHAT Welcome_to_the_yard shown"), std::string::npos)
        << "the chat does not show the enter script's welcome:\n" << l_sLog;
    EXPECT_EQ(l_nExit, 0);
}

}  // namespace byhand_newcomer_case_cpp
