// The editor driven by hand: objects placed from the palettes into an area and edited in their
// property sheets keep every change through save and reopen, and the game's reader of the saved
// area finds them.
#include "byhand_place.h"
#include "byhand_harness.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/areawizard.h"
#include "qdtoolset/areatransitiondialog.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/doordialog.h"
#include "qdtoolset/encounterdialog.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/placeabledialog.h"
#include "qdtoolset/portraitdialog.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/situatedframebasic.h"
#include "qdtoolset/situatedframelock.h"
#include "qdtoolset/sounddialog.h"
#include "qdtoolset/triggerdialog.h"
#include "qdtoolset/waypointdialog.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/moduleselect.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/viewerarea.h"
#include "platform/path.h"
#include "tavbase/erffile.h"
#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/scriptedprompter.h"

namespace byhand_place_cpp {

using namespace qdv::test::byhand;

// File > Open, the module chosen in the list and OK.
void OpenModuleByMenu(TfrmFrame& r_frame, const QString& a_sModule)
{
    // The step is registered before the menu is triggered, so it is already waiting when the
    // chooser appears. The module name is captured by value, so the step doesn't depend on the
    // caller's string when it runs.
    WhenShown(QStringLiteral("dlgModuleSelect"), [a_sModule](QWidget* a_pWindow) {
        auto* l_pChooser = dynamic_cast<TdlgModuleSelect*>(a_pWindow);
        ASSERT_NE(l_pChooser, nullptr);
        ASSERT_NE(ClickListItem(l_pChooser->lbModules, a_sModule), nullptr) << a_sModule.toStdString() << " is not listed";
        Click(l_pChooser->bOk);
    });
    ASSERT_NO_FATAL_FAILURE(TriggerMenu(r_frame, {QStringLiteral("File"), QStringLiteral("Open")}));
    // Both conditions matter. When the test opens the module a second time, Module may still be
    // set from the first opening, and then only the step having run shows that the chooser really
    // appeared and was answered.
    ASSERT_TRUE(WaitFor([&] { return r_frame.Module != nullptr && AllStepsRan(); })) << "the module did not open";
}

// The area's node of the module contents tree, double-clicked.
void OpenAreaByTree(TfrmFrame& r_frame, const char* a_pArea)
{
    QTreeWidget* l_pTree = r_frame.fraInventory->tvMain;
    QTreeWidgetItem* l_pNode = r_frame.fraInventory->FindAreaNode(CTavString(a_pArea));
    ASSERT_NE(l_pNode, nullptr) << "no contents node for " << a_pArea;
    // A failed ASSERT inside a helper returns from that helper only. The ASSERT_NO_FATAL_FAILURE
    // wrapper, here and around the other helpers, makes the caller stop as well instead of going
    // on with an editor in the wrong state.
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pTree, l_pNode));
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pTree, l_pNode, true));
    // A view being there is not enough, because another area may be open already, as when the yard
    // is opened again from the second area. The wait ends only when the view's area carries the
    // requested resource name.
    ASSERT_TRUE(WaitFor([&] {
        return r_frame.AreaView != nullptr && r_frame.AreaView->Area != nullptr &&
               std::string(r_frame.AreaView->Area->ResRef.GetTextStatic()) == a_pArea;
    })) << a_pArea << " did not open (" << l_pNode->text(0).toStdString() << ", view "
         << (r_frame.AreaView != nullptr) << ", area "
         << (r_frame.AreaView != nullptr && r_frame.AreaView->Area != nullptr ? r_frame.AreaView->Area->ResRef.GetTextStatic() : "-")
         << ")";
}


// What the stage sets, so that the check finds it again.
const QString kCreatureName = QStringLiteral("Byhand Grub");
// The caption is what the sheet's combo box is searched for, and the number below is what the
// saved creature's FactionID is compared with. The two name the same faction and must be changed
// together.
const QString kCreatureFaction = QStringLiteral("Merchant");
constexpr uint16_t kCreatureFactionId = 3;
const QString kChestName = QStringLiteral("Byhand Chest");
// This caption is looked up in the inventory editor's tree. CheckPlaced doesn't see captions and
// looks for the blueprint demo_gem in the saved chest, so another item here needs another
// blueprint name there.
const QString kChestItem = QStringLiteral("Green Gem");
const QString kTriggerName = QStringLiteral("Byhand Flagstones");
// Chosen for the trigger's exit script and later compared with ScriptOnExit in the saved file, so
// it has to be an entry the combo box offers.
const QString kTriggerScript = QStringLiteral("demo_stepped");
const QString kWaypointName = QStringLiteral("Byhand Post");
const QString kEncounterName = QStringLiteral("Byhand Rats");
const QString kEncounterFaction = QStringLiteral("Commoner");
// Rows of the demo's faction table (the players 0, Hostile 1, Commoner 2, Merchant 3).
constexpr uint32_t kEncounterFactionId = 2;

// Where the stage puts things in the yard (30 by 30): apart from the demo's own objects.
const Vector kCreatureAt{18.0f, 25.0f, 0.0f};
const Vector kChestAt{6.0f, 25.0f, 0.0f};
const QString kDoorName = QStringLiteral("Byhand Door");
// The door slot in the gap of the yard's wall (the wall tile of the south-east corner).
const Vector kDoorAt{25.5f, 5.0f, 0.0f};
const QString kSoundName = QStringLiteral("Byhand Birds");
const Vector kSoundAt{14.0f, 12.0f, 0.0f};
const QString kSecondAreaName = QStringLiteral("Byhand Cellar");
// The tag ties the door to the waypoint in the second area. It is typed into that waypoint's
// sheet, expected in the door sheet after linking, and looked for twice in the saved module: as
// the door's LinkedTo and as the waypoint's Tag.
const QString kLandingTag = QStringLiteral("BYHAND_LANDING");
const Vector kWaypointAt{20.0f, 12.0f, 0.0f};
// The corners are clicked in this order, and the last one gets the double click that closes the
// outline. Middle gives (10, 19) for this square, which is where the trigger is right-clicked
// afterwards.
const std::vector<Vector> kTriggerCorners{{8.0f, 17.0f, 0.0f}, {12.0f, 17.0f, 0.0f}, {12.0f, 21.0f, 0.0f}, {8.0f, 21.0f, 0.0f}};
// A square of the same size, 12 units further along x, so the two outlines don't overlap and a
// right click at its middle (22, 19) can't hit the trigger.
const std::vector<Vector> kEncounterCorners{{20.0f, 17.0f, 0.0f}, {24.0f, 17.0f, 0.0f}, {24.0f, 21.0f, 0.0f}, {20.0f, 21.0f, 0.0f}};

// The blueprint of the caption chosen on the kind's custom page: the kind's paint button, the
// Custom tab, the tree node.
void ChooseBlueprint(TfrmFrame& r_frame, QToolButton* a_pKind, const QString& a_sCaption)
{
    TfraMainPalette* l_pPalette = r_frame.fraPalettes;
    ASSERT_NO_FATAL_FAILURE(Click(a_pKind));
    QTabBar* l_pTabs = l_pPalette->pcMain->tabBar();
    const int l_nCustom = l_pPalette->pcMain->indexOf(l_pPalette->tsCustom);
    // indexOf gives -1 for a page that isn't in the tab widget, and a tab rectangle for -1 would
    // be empty, so the click below would go astray without a clear message.
    ASSERT_GE(l_nCustom, 0);
    ASSERT_NO_FATAL_FAILURE(ClickAt(l_pTabs, l_pTabs->tabRect(l_nCustom).center()));
    // Asked for only after the kind's button and the Custom tab were clicked, since the tree
    // wanted is the one that those two choices bring up.
    QTreeWidget* l_pTree = l_pPalette->GetActiveTree();
    ASSERT_NE(l_pTree, nullptr) << "no palette tree for " << a_pKind->objectName().toStdString();
    QTreeWidgetItem* l_pNode = FindTreeItem(l_pTree, a_sCaption);
    ASSERT_NE(l_pNode, nullptr) << a_sCaption.toStdString() << " is not on " << l_pTree->objectName().toStdString();
    ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pTree, l_pNode));
    // From here on a left click in the view places the chosen blueprint. Without this check a
    // click on the palette that had no effect would show up only later, as an object that was
    // never placed.
    ASSERT_EQ(r_frame.AreaView->EditMode, TfrmViewerArea::PlaceObject) << a_sCaption.toStdString();
}

// A right click on the placed object and Properties on the menu that pops up; the sheet is
// driven by the step through the prompter.
void OpenProperties(TfrmViewerArea& r_view, qdv::test::ScriptedPrompter& r_prompter, const Vector& a_vAt,
                    std::function<void(QDialog*)> a_step)
{
    // The right click has to find the placed object and pop up its menu, so placing must be over.
    // Callers whose tool may stay active after the click return to selecting first.
    ASSERT_EQ(r_view.EditMode, TfrmViewerArea::SelectObjects);
    // Queued before anything is clicked, because the sheet asks the prompter as soon as it opens.
    // The step is moved in, as it is used just once.
    r_prompter.AnswerDialog(DriveShown(std::move(a_step)));
    QMenu* l_pMenu = r_view.pmViewerArea;
    QAction* l_pProperties = r_view.PopupAction("actInstanceProperties");
    ASSERT_NE(l_pProperties, nullptr);
    // A person who misses a small model clicks again a little higher up it.
    bool l_bOffered = false;
    // The offsets are added to the height passed in. For a creature aimed at z = 1.0 the tries go
    // to 1.0, 1.3, 1.8 and 2.5, and the first one that gets an enabled Properties entry ends the
    // loop.
    for (float l_fUp : {0.0f, 0.3f, 0.8f, 1.5f}) {
        QPoint l_at;
        ASSERT_TRUE(WorldToPanel(r_view, Vector{a_vAt.x, a_vAt.y, a_vAt.z + l_fUp}, l_at));
        QTest::mouseClick(r_view.GLView, Qt::RightButton, Qt::NoModifier, l_at);
        // A right click beside every object pops nothing up.
        if (!WaitFor([l_pMenu] { return l_pMenu->isVisible(); }, 2000)) {
            continue;
        }
        // A menu may also pop up without a usable Properties entry. It is then closed with Escape
        // and waited for, so the next try doesn't click into a menu that is still open.
        if (l_pProperties->isVisible() && l_pProperties->isEnabled()) {
            l_bOffered = true;
            break;
        }
        QTest::keyClick(l_pMenu, Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([l_pMenu] { return !l_pMenu->isVisible(); }));
    }
    ASSERT_TRUE(l_bOffered) << "Properties is not offered at (" << a_vAt.x << ", " << a_vAt.y << ", " << a_vAt.z
                            << "); selected " << r_view.Selection.size() << ", mode " << int(r_view.EditMode);
    // The number of waiting answers is taken just before the click, and its fall shows that the
    // sheet took its step. Steps may queue more answers for nested dialogs. The chest's sheet goes
    // from 1 to 0 even though its inventory editor needs a second answer, because that one is used
    // up as well.
    const size_t l_nPending = r_prompter.PendingAnswers();
    QTest::mouseClick(l_pMenu, Qt::LeftButton, Qt::NoModifier, l_pMenu->actionGeometry(l_pProperties).center());
    ASSERT_TRUE(WaitFor([&] { return r_prompter.PendingAnswers() < l_nPending; })) << "no sheet opened";
}

// The pages of tab widgets that hold the control shown by clicks on their tabs, outermost first.
void Reveal(QWidget* a_pControl)
{
    ASSERT_NE(a_pControl, nullptr);
    std::vector<std::pair<QTabWidget*, QWidget*>> l_pages;
    // Climbs from the control to its window. A QTabWidget keeps its pages in an inner stacked
    // widget, so the tab widget is the page's grandparent, and indexOf confirms that the widget
    // reached really is one of its pages.
    for (QWidget* l_pAt = a_pControl; l_pAt != nullptr && !l_pAt->isWindow(); l_pAt = l_pAt->parentWidget()) {
        QWidget* l_pStack = l_pAt->parentWidget();
        QTabWidget* l_pTabs = l_pStack != nullptr ? qobject_cast<QTabWidget*>(l_pStack->parentWidget()) : nullptr;
        if (l_pTabs != nullptr && l_pTabs->indexOf(l_pAt) >= 0) {
            // The climb meets the innermost page first, so inserting at the front turns the order
            // round. For a control on page B of a tab widget that itself lies on page A, the list
            // ends up as A, B.
            l_pages.insert(l_pages.begin(), {l_pTabs, l_pAt});
        }
    }
    // Outer pages have to come first, since an inner tab bar can't be clicked while the page
    // around it is hidden. A control outside any tab widget leaves the list empty, and only its
    // visibility is checked.
    for (const auto& [r_pTabs, r_pPage] : l_pages) {
        const int l_nPage = r_pTabs->indexOf(r_pPage);
        ASSERT_NO_FATAL_FAILURE(ClickAt(r_pTabs->tabBar(), r_pTabs->tabBar()->tabRect(l_nPage).center()));
        ASSERT_EQ(r_pTabs->currentIndex(), l_nPage);
    }
    ASSERT_TRUE(a_pControl->isVisible()) << a_pControl->objectName().toStdString() << " is not shown";
}

// Casts the dialog to the sheet the step expects. The check is an EXPECT because GoogleTest's
// ASSERT macros need a function that returns void. After a failure the result is null, so each
// caller asserts on it before using it.
template <class T>
T* Sheet(QDialog* a_pDialog)
{
    auto* l_pSheet = dynamic_cast<T*>(a_pDialog);
    EXPECT_NE(l_pSheet, nullptr) << "another sheet opened: " << a_pDialog->objectName().toStdString();
    return l_pSheet;
}

void ShowTab(QTabWidget* a_pTabs, QWidget* a_pPage)
{
    ASSERT_NE(a_pTabs, nullptr);
    const int l_nPage = a_pTabs->indexOf(a_pPage);
    ASSERT_GE(l_nPage, 0);
    ASSERT_NO_FATAL_FAILURE(ClickAt(a_pTabs->tabBar(), a_pTabs->tabBar()->tabRect(l_nPage).center()));
    ASSERT_EQ(a_pTabs->currentIndex(), l_nPage);
}

// The combo box's entry of the text chosen by the keyboard: typed into a box that takes typing,
// else the box focused and the arrow keys stepped from the first entry.
void EditChest(QDialog* a_pSheet, const QString& a_sName, bool a_bStandardItem, const QString& a_sItem,
               qdv::test::ScriptedPrompter& r_prompter)
{
    auto* l_pSheet = Sheet<TdlgPlaceableEdit>(a_pSheet);
    ASSERT_NE(l_pSheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->fraSituatedBasic1->eName));
    ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->fraSituatedBasic1->eName, a_sName));
    ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->xbInventory));
    // A click toggles the box, so it is clicked only when it is off. A blueprint that already has
    // an inventory would otherwise lose it here. The lock box below is handled in the same way.
    if (!l_pSheet->xbInventory->isChecked()) {
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->xbInventory));
    }
    // Queued before the button that opens the inventory editor is clicked. The item's name and the
    // flag are copied into the step, while the prompter belongs to the caller and stays outside
    // it.
    r_prompter.AnswerDialog(DriveShown([a_bStandardItem, a_sItem](QDialog* a_pDialog) {
        auto* l_pEditor = Sheet<TdlgInventory>(a_pDialog);
        ASSERT_NE(l_pEditor, nullptr);
        // Standard items and the module's own items are on different trees. PlaceFromPalettes
        // passes false, so the gem is looked for among the custom items.
        QTreeWidget* l_pTree = a_bStandardItem ? l_pEditor->tvItems : l_pEditor->tvCustomItems;
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pTree));
        QTreeWidgetItem* l_pItem = FindTreeItem(l_pTree, a_sItem);
        ASSERT_NE(l_pItem, nullptr) << "the inventory editor does not offer " << a_sItem.toStdString();
        // Counted before the item is double-clicked, so the wait below sees the added row even if
        // the chest's blueprint already brings items with it.
        const int l_nRows = l_pEditor->dgBackpack->rowCount();
        ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pTree, l_pItem));
        // The third argument makes it a double click, which puts the item into the backpack; the
        // click before it only selects the entry.
        ASSERT_NO_FATAL_FAILURE(ClickTreeItem(l_pTree, l_pItem, true));
        ASSERT_TRUE(WaitFor([&] { return l_pEditor->dgBackpack->rowCount() > l_nRows; }))
            << a_sItem.toStdString() << " is not in the chest";
        ASSERT_NO_FATAL_FAILURE(Click(l_pEditor->mbOk));
    }));
    ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bInventory));
    ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->fraSituatedLock1->xbLocked));
    if (!l_pSheet->fraSituatedLock1->xbLocked->isChecked()) {
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->fraSituatedLock1->xbLocked));
    }
    ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
}

void LinkToFirstWaypoint(QDialog* a_pDialog, const QStringList& a_areaNames, int a_nYes,
                         qdv::test::ScriptedPrompter& r_prompter)
{
    auto* l_pLink = dynamic_cast<TdlgAreaTransition*>(a_pDialog);
    ASSERT_NE(l_pLink, nullptr);
    // Stays -1 when no entry matches, which the check after the loop reports. The search doesn't
    // stop at a hit, so if several entries contain one of the names, the last of them is taken.
    int l_nArea = -1;
    for (int i = 0; i < l_pLink->cbAreas->count(); ++i) {
        for (const QString& r_sName : a_areaNames) {
            // Matches part of the entry's text and ignores case, so it makes no difference whether
            // the box shows the area's name, its resource name or both.
            if (l_pLink->cbAreas->itemText(i).contains(r_sName, Qt::CaseInsensitive)) {
                l_nArea = i;
            }
        }
    }
    ASSERT_GE(l_nArea, 0) << "the new area is not offered: " << l_pLink->AreaNames().join('|').toStdString();
    ASSERT_NO_FATAL_FAILURE(ChooseInCombo(l_pLink->cbAreas, l_pLink->cbAreas->itemText(l_nArea)));
    ASSERT_NO_FATAL_FAILURE(Click(l_pLink->rbTargetWaypoint));
    QListWidget* l_pTargets = l_pLink->lbAreaWaypoints;
    // The list belongs to the waypoint choice made just above and to the chosen area, so it is
    // waited for until it is visible and has entries. Only then does its first item have a
    // rectangle to click.
    ASSERT_TRUE(WaitFor([l_pTargets] { return l_pTargets->isVisible() && l_pTargets->count() > 0; }))
        << "the new area's landing is not listed";
    QTest::mouseClick(l_pTargets->viewport(), Qt::LeftButton, Qt::NoModifier,
                      l_pTargets->visualItemRect(l_pTargets->item(0)).center());
    // The answers must be queued before OK, as the questions come up while OK is handled. The
    // number has to match exactly: one too few leaves a question unanswered, and one too many
    // stays pending and fails the test's last check.
    for (int i = 0; i < a_nYes; ++i) {
        r_prompter.Answer(qdv::forms::Answer::kYes);
    }
    ASSERT_NO_FATAL_FAILURE(Click(l_pLink->bOK));
}

void ChooseInCombo(QComboBox* a_pCombo, const QString& a_sText)
{
    ASSERT_NE(a_pCombo, nullptr);
    // findText compares the whole text and minds case by default, so a caption that is merely
    // similar counts as not offered.
    const int l_nIndex = a_pCombo->findText(a_sText);
    ASSERT_GE(l_nIndex, 0) << a_sText.toStdString() << " is not offered by " << a_pCombo->objectName().toStdString();
    if (a_pCombo->isEditable()) {
        // A box one may type into takes the name typed.
        ASSERT_NO_FATAL_FAILURE(Type(a_pCombo->lineEdit(), a_sText));
        ASSERT_EQ(a_pCombo->currentText(), a_sText);
        return;
    }
    a_pCombo->setFocus(Qt::TabFocusReason);
    // Home makes the first entry the starting point, whatever was chosen before. An entry at index
    // 2 then takes two presses of Down, and index 0 takes none. The check at the end catches a box
    // that didn't follow the keys.
    QTest::keyClick(a_pCombo, Qt::Key_Home);
    for (int i = 0; i < l_nIndex; ++i) {
        QTest::keyClick(a_pCombo, Qt::Key_Down);
    }
    ASSERT_EQ(a_pCombo->currentIndex(), l_nIndex);
}

// Gives the newest object of a list, since new ones are added at the end. The list keeps ownership
// and the pointer is only borrowed. An empty list gives null, so callers first assert that the
// count has grown and then use the result.
template <class T>
T* Last(const std::vector<std::unique_ptr<T>>& a_list)
{
    return a_list.empty() ? nullptr : a_list.back().get();
}

void PlacePolygon(TfrmViewerArea& r_view, const std::vector<Vector>& a_corners)
{
    // Clicks every corner except the last; four corners make three single clicks. Writing i + 1 <
    // size() keeps an empty list from wrapping the unsigned size round, but back() below still
    // needs at least one corner.
    for (size_t i = 0; i + 1 < a_corners.size(); ++i) {
        ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, a_corners[i]));
    }
    QPoint l_last;
    ASSERT_TRUE(WorldToPanel(r_view, a_corners.back(), l_last));
    // The second press of a double click comes as the double-click event; its release ends it.
    QTest::mousePress(r_view.GLView, Qt::LeftButton, Qt::NoModifier, l_last);
    QTest::mouseRelease(r_view.GLView, Qt::LeftButton, Qt::NoModifier, l_last);
    QTest::mouseDClick(r_view.GLView, Qt::LeftButton, Qt::NoModifier, l_last);
    QTest::mouseRelease(r_view.GLView, Qt::LeftButton, Qt::NoModifier, l_last);
    // Finishing the outline should also put the view back to selecting by itself. OpenProperties
    // asserts that mode, and the trigger and the encounter both go straight there.
    ASSERT_TRUE(WaitFor([&] { return !r_view.PolygonInProgress; })) << "the outline did not close";
    ASSERT_EQ(r_view.EditMode, TfrmViewerArea::SelectObjects);
}

// The average of the corners, with the height left at 0. For the trigger x is (8 + 12 + 12 + 8) /
// 4 = 10 and y is (17 + 17 + 21 + 21) / 4 = 19. The result lies inside a convex outline such as
// these squares; a hollowed shape could leave it outside.
Vector Middle(const std::vector<Vector>& a_corners)
{
    Vector l_sum{0.0f, 0.0f, 0.0f};
    for (const Vector& r_corner : a_corners) {
        l_sum.x += r_corner.x / static_cast<float>(a_corners.size());
        l_sum.y += r_corner.y / static_cast<float>(a_corners.size());
    }
    return l_sum;
}

}  // namespace byhand_place_cpp

namespace byhand {

using namespace byhand_place_cpp;

// Expects the yard to be open and in selecting mode. The door comes last because its transition
// needs the landing, which exists only once the second area has been made and given its waypoint.
void PlaceFromPalettes(TfrmFrame& r_frame, qdv::test::ScriptedPrompter& r_prompter)
{
    ASSERT_NE(r_frame.AreaView, nullptr) << "an area is open";
    TfrmViewerArea& r_view = *r_frame.AreaView;
    ASSERT_NE(r_view.GitFile, nullptr);
    // These references belong to the yard as it is open now. Making the second area replaces what
    // the frame shows, so the part for the door takes the view and its lists from the frame again
    // instead of using these.
    TGITFile& r_git = *r_view.GitFile;
    TfraMainPalette* l_pPalette = r_frame.fraPalettes;

    // The creature, then its sheet: a name and another faction.
    const size_t l_nCreatures = r_git.Creatures.size();
    ASSERT_NO_FATAL_FAILURE(ChooseBlueprint(r_frame, l_pPalette->tbCreatures, QStringLiteral("Grub")));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, kCreatureAt));
    ASSERT_EQ(r_git.Creatures.size(), l_nCreatures + 1) << "no creature was placed";
    // The position is read back from the object rather than taken from the constant. The click
    // passes through screen pixels and may land slightly off, and the right click that follows
    // should aim at where the creature really stands.
    const Vector l_vCreature = Last(r_git.Creatures)->m_vPosition;
    EXPECT_NEAR(l_vCreature.x, kCreatureAt.x, 0.3f);
    EXPECT_NEAR(l_vCreature.y, kCreatureAt.y, 0.3f);
    const auto l_creatureSheet = [&](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgCreatureEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eFirstName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eFirstName, kCreatureName));
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->cbFaction));
        ASSERT_NO_FATAL_FAILURE(ChooseInCombo(l_pSheet->cbFaction, kCreatureFaction));
        // The demo's blueprint has no portrait, which the sheet asks for: the first one offered.
        if (l_pSheet->PortraitId == 0) {
            // Queued only inside this branch. If the creature already had a portrait, no picker
            // would open, and the waiting step would be handed to the next dialog instead.
            r_prompter.AnswerDialog(DriveShown([](QDialog* a_pPicker) {
                auto* l_pPicker = dynamic_cast<TdlgPortrait*>(a_pPicker);
                ASSERT_NE(l_pPicker, nullptr);
                QListWidget* l_pList = l_pPicker->lvPortraits;
                // Every creature portrait: the race and gender filters off.
                for (QCheckBox* l_pFilter : {l_pPicker->xbRace, l_pPicker->xbGender}) {
                    // A filter is switched off only while the list is empty. If dropping the first
                    // one brings portraits, the second is left as it is, and a disabled or
                    // unticked filter isn't touched.
                    if (l_pList->count() == 0 && l_pFilter->isEnabled() && l_pFilter->isChecked()) {
                        ASSERT_NO_FATAL_FAILURE(Click(l_pFilter));
                    }
                }
                ASSERT_GT(l_pList->count(), 0) << "no portrait is offered";
                QTest::mouseClick(l_pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  l_pList->visualItemRect(l_pList->item(0)).center());
                ASSERT_NO_FATAL_FAILURE(Click(l_pPicker->bOK));
            }));
            ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->bPortrait));
            ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bPortrait));
            // The picker's step has run by now, so the id must have changed from 0.
            ASSERT_NE(l_pSheet->PortraitId, 0) << "no portrait was taken";
        }
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
    };
    // Aims one unit above the ground, at the body rather than the feet, and OpenProperties goes
    // higher from there if that misses.
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, Vector{l_vCreature.x, l_vCreature.y, 1.0f}, l_creatureSheet));

    // The chest: a name, locked, and a gem put into it through the inventory editor.
    const size_t l_nPlaceables = r_git.Placeables.size();
    ASSERT_NO_FATAL_FAILURE(ChooseBlueprint(r_frame, l_pPalette->tbPlaceables, QStringLiteral("Old Chest")));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, kChestAt));
    ASSERT_EQ(r_git.Placeables.size(), l_nPlaceables + 1) << "no chest was placed";
    const Vector l_vChest = Last(r_git.Placeables)->m_vPosition;
    // A chest is low, so the first try is at 0.3 and the later ones at 0.6, 1.1 and 1.8.
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, Vector{l_vChest.x, l_vChest.y, 0.3f},
                                           [&r_prompter](QDialog* a_pDialog) {
                                               EditChest(a_pDialog, kChestName, false, kChestItem, r_prompter);
                                           }));

    // The trigger, drawn corner by corner and closed with a double click; a new name.
    const size_t l_nTriggers = r_git.Triggers.size();
    ASSERT_NO_FATAL_FAILURE(ChooseBlueprint(r_frame, l_pPalette->tbTriggers, QStringLiteral("Loose Flagstones")));
    ASSERT_NO_FATAL_FAILURE(PlacePolygon(r_view, kTriggerCorners));
    // When the count is wrong, the message shows the texts of the prompts so far, which tell
    // whether the editor turned the outline down with a message.
    ASSERT_EQ(r_git.Triggers.size(), l_nTriggers + 1) << r_prompter.Texts().join('|').toStdString();
    const auto l_triggerSheet = [](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgTriggerEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eDisplayName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eDisplayName, kTriggerName));
        // Leaving runs the module's script as entering does; the demo ships it compiled only.
        QComboBox* l_pOnExit = l_pSheet->cbScripts[TdlgTriggerEdit::kOnExit];
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pOnExit));
        ASSERT_NO_FATAL_FAILURE(ChooseInCombo(l_pOnExit, kTriggerScript));
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOk));
    };
    // A trigger has no model to aim at, so the click goes to the middle of its outline on the
    // ground, at (10, 19).
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, Middle(kTriggerCorners), l_triggerSheet));

    // The waypoint and its new name.
    const size_t l_nWaypoints = r_git.Waypoints.size();
    ASSERT_NO_FATAL_FAILURE(ChooseBlueprint(r_frame, l_pPalette->tbWaypoints, QStringLiteral("Well")));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, kWaypointAt));
    ASSERT_EQ(r_git.Waypoints.size(), l_nWaypoints + 1) << "no waypoint was placed";
    const Vector l_vWaypoint = Last(r_git.Waypoints)->m_vPosition;
    const auto l_waypointSheet = [](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgWaypointEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eLocName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eLocName, kWaypointName));
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
    };
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, l_vWaypoint, l_waypointSheet));

    // The encounter, drawn as the trigger; a name and another faction.
    const size_t l_nEncounters = r_git.Encounters.size();
    ASSERT_NO_FATAL_FAILURE(ChooseBlueprint(r_frame, l_pPalette->tbEncounters, QStringLiteral("Cellar Rats")));
    ASSERT_NO_FATAL_FAILURE(PlacePolygon(r_view, kEncounterCorners));
    ASSERT_EQ(r_git.Encounters.size(), l_nEncounters + 1) << r_prompter.Texts().join('|').toStdString();
    const auto l_encounterSheet = [](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgEncounterEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eLocName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eLocName, kEncounterName));
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->cbFaction));
        ASSERT_NO_FATAL_FAILURE(ChooseInCombo(l_pSheet->cbFaction, kEncounterFaction));
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
    };
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, Middle(kEncounterCorners), l_encounterSheet));

    // The sound, and its new name.
    const size_t l_nSounds = r_git.Sounds.size();
    ASSERT_NO_FATAL_FAILURE(ChooseBlueprint(r_frame, l_pPalette->tbSounds, QStringLiteral("Birdsong")));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, kSoundAt));
    ASSERT_EQ(r_git.Sounds.size(), l_nSounds + 1) << "no sound was placed";
    const Vector l_vSound = Last(r_git.Sounds)->m_vPosition;
    if (r_view.EditMode != TfrmViewerArea::SelectObjects) {
        // OpenProperties insists on selecting mode, and the sound tool may still be active after
        // the click. The point lies away from the positions used for placing, so the right click
        // ends the tool without touching an object.
        ASSERT_NO_FATAL_FAILURE(ClickWorld(r_view, Vector{15.0f, 28.0f, 0.0f}, Qt::RightButton));
    }
    const auto l_soundSheet = [](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgSoundEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eLocName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eLocName, kSoundName));
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
    };
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_view, r_prompter, l_vSound, l_soundSheet));

    // The second area, made by the area wizard and opened; a waypoint there for the door to lead
    // to. Then the yard again.
    WhenShown(QStringLiteral("dlgAreaWizard"), [](QWidget* a_pWindow) {
        auto* l_pWizard = dynamic_cast<TdlgAreaWizard*>(a_pWindow);
        ASSERT_NE(l_pWizard, nullptr);
        ASSERT_NO_FATAL_FAILURE(Type(l_pWizard->eName, kSecondAreaName));
        // The step clicks the first tileset, whichever it is, so there has to be at least one;
        // item(0) of an empty list would be null.
        ASSERT_GT(l_pWizard->lbTileSets->count(), 0) << "no tileset is offered";
        QListWidget* l_pSets = l_pWizard->lbTileSets;
        QTest::mouseClick(l_pSets->viewport(), Qt::LeftButton, Qt::NoModifier, l_pSets->visualItemRect(l_pSets->item(0)).center());
        // Through the steps with Next; the size step takes the first size offered.
        for (int i = 0; i < 5 && !(l_pWizard->bFinish->isVisible() && l_pWizard->bFinish->isEnabled()); ++i) {
            QListWidget* l_pSizes = l_pWizard->lbSize;
            // The size list is visible only on its own step, and an existing selection is kept.
            // The test for entries keeps item(0) from being null.
            if (l_pSizes->isVisible() && l_pSizes->selectedItems().isEmpty() && l_pSizes->count() > 0) {
                QTest::mouseClick(l_pSizes->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  l_pSizes->visualItemRect(l_pSizes->item(0)).center());
            }
            // Next is pressed five times at most, and the loop ends earlier once Finish is visible
            // and enabled. The limit keeps a wizard that never gets there from holding up the test
            // for good.
            ASSERT_NO_FATAL_FAILURE(Click(l_pWizard->bNext));
        }
        // The wait after the menu call is for the new area to appear in the view, which happens
        // only if the wizard opens it on finishing.
        ASSERT_TRUE(l_pWizard->xbOpenNewArea->isChecked());
        ASSERT_NO_FATAL_FAILURE(Click(l_pWizard->bFinish));
    });
    // The yard's changes are saved before the new area opens.
    r_prompter.Answer(qdv::forms::Answer::kYes);
    ASSERT_NO_FATAL_FAILURE(TriggerMenu(r_frame, {QStringLiteral("Wizards"), QStringLiteral("Area Wizard")}));
    // AllStepsRan alone would be true as soon as the wizard was driven through. The resource name
    // shows that the view has really changed from the yard to the new area.
    ASSERT_TRUE(WaitFor([&] {
        return AllStepsRan() && r_frame.AreaView != nullptr && r_frame.AreaView->Area != nullptr &&
               std::string(r_frame.AreaView->Area->ResRef.GetTextStatic()) == byhand::kPlacedSecondArea;
    })) << "the new area did not open: "
         << (r_frame.AreaView != nullptr && r_frame.AreaView->Area != nullptr ? r_frame.AreaView->Area->ResRef.GetTextStatic() : "-")
         << " " << r_prompter.Texts().join('|').toStdString() << " / "
         << (r_prompter.Prompts().empty() ? std::string() : r_prompter.Prompts().back().sCaption.toStdString() + " buttons " + std::to_string(int(r_prompter.Prompts().back().buttons)));
    {
        TfrmViewerArea& r_cellar = *r_frame.AreaView;
        ASSERT_NO_FATAL_FAILURE(ChooseBlueprint(r_frame, l_pPalette->tbWaypoints, QStringLiteral("Cellar Stairs")));
        // In the middle of the new area, where its view looks first.
        const Vector l_vLanding{static_cast<float>(r_cellar.Area->Width) * 5.0f + 2.0f,
                                static_cast<float>(r_cellar.Area->Height) * 5.0f + 2.0f, 0.0f};
        // For an area with a width and height of 4 the point is 4 * 5 + 2 = 22 in both directions.
        ASSERT_NO_FATAL_FAILURE(ClickWorld(r_cellar, l_vLanding));
        // A new area starts without waypoints, so the count is exactly 1, and front() below is the
        // landing.
        ASSERT_EQ(r_cellar.GitFile->Waypoints.size(), 1u) << "no waypoint was placed in the new area";
        const auto l_landingSheet = [](QDialog* a_pDialog) {
            auto* l_pSheet = Sheet<TdlgWaypointEdit>(a_pDialog);
            ASSERT_NE(l_pSheet, nullptr);
            ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->eTag));
            // The tag is set rather than the name, because a door's link refers to its target by
            // tag.
            ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->eTag, kLandingTag));
            ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
        };
        ASSERT_NO_FATAL_FAILURE(OpenProperties(r_cellar, r_prompter, r_cellar.GitFile->Waypoints.front()->m_vPosition, l_landingSheet));
        SaveViewPicture(r_cellar, QStringLiteral("second_area"));
    }
    // The second area now has an unsaved waypoint, and opening the yard asks about saving it.
    // Without this Yes the landing would be missing from the module that CheckPlaced reads.
    r_prompter.Answer(qdv::forms::Answer::kYes);
    ASSERT_NO_FATAL_FAILURE(byhand_place_cpp::OpenAreaByTree(r_frame, "demo_yard"));

    // The door, in the slot of the wall's gap; a name, locked, and a transition to the landing
    // in the new area.
    TfrmViewerArea& r_yard = *r_frame.AreaView;
    TGITFile& r_yardGit = *r_yard.GitFile;
    const size_t l_nDoors = r_yardGit.Doors.size();
    ASSERT_NO_FATAL_FAILURE(ChooseBlueprint(r_frame, l_pPalette->tbDoors, QStringLiteral("Cellar Door")));
    ASSERT_NO_FATAL_FAILURE(ClickWorld(r_yard, kDoorAt));
    ASSERT_EQ(r_yardGit.Doors.size(), l_nDoors + 1) << "no door was placed in the wall's gap";
    const Vector l_vDoor = Last(r_yardGit.Doors)->m_vPosition;
    // Much tighter than the 0.3 allowed for the creature: a door belongs on the point of its slot
    // in the wall and not just near the click.
    EXPECT_NEAR(l_vDoor.x, kDoorAt.x, 0.05f);
    EXPECT_NEAR(l_vDoor.y, kDoorAt.y, 0.05f);
    if (r_yard.EditMode != TfrmViewerArea::SelectObjects) {
        // Back to selecting, as a right click in the ground does.
        ASSERT_NO_FATAL_FAILURE(ClickWorld(r_yard, Vector{15.0f, 28.0f, 0.0f}, Qt::RightButton));
    }
    const auto l_doorSheet = [&](QDialog* a_pDialog) {
        auto* l_pSheet = Sheet<TdlgDoorEdit>(a_pDialog);
        ASSERT_NE(l_pSheet, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->fraSituatedBasic1->eName));
        ASSERT_NO_FATAL_FAILURE(Type(l_pSheet->fraSituatedBasic1->eName, kDoorName));
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->fraSituatedLock1->xbLocked));
        if (!l_pSheet->fraSituatedLock1->xbLocked->isChecked()) {
            ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->fraSituatedLock1->xbLocked));
        }
        // The door still carries its blueprint's tag: linked all the same; and both ends.
        r_prompter.AnswerDialog(DriveShown([&r_prompter](QDialog* a_pDialog) {
            // Both the display name and the resource name are passed, as the box may list the area
            // under either. The 2 is the number of questions answered with Yes when the link is
            // confirmed: one about the tag and one about linking both ends.
            LinkToFirstWaypoint(a_pDialog, {kSecondAreaName, QString::fromLatin1(byhand::kPlacedSecondArea)}, 2,
                                r_prompter);
        }));
        ASSERT_NO_FATAL_FAILURE(Reveal(l_pSheet->bSetupAreaTransition));
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bSetupAreaTransition));
        // The transition dialog has closed by now, so its choice should show in the door's sheet
        // before the sheet itself is confirmed.
        EXPECT_EQ(l_pSheet->eLinkedTo->text(), kLandingTag) << "the door does not lead to the landing";
        ASSERT_NO_FATAL_FAILURE(Click(l_pSheet->bOK));
    };
    // The leaf hangs east of the slot's point, where it turns.
    ASSERT_NO_FATAL_FAILURE(OpenProperties(r_yard, r_prompter, Vector{l_vDoor.x + 0.5f, l_vDoor.y, 1.0f}, l_doorSheet));

    SaveViewPicture(r_yard, QStringLiteral("area_after_placing"));
}

// Needs the module saved and opened again, with the yard in the view. Most checks read the archive
// on disk with the game's own classes, so a value that lives on only in the editor's memory can't
// pass. Just the creature's position is taken from the reopened view.
void CheckPlaced(TfrmFrame& r_frame, qdv::test::ScriptedPrompter& r_prompter)
{
    (void)r_prompter;
    ASSERT_NE(r_frame.Module, nullptr) << "the module is open again";
    // What the game reads: the area's instance file in the saved module archive.
    TERFFile l_module;
    ASSERT_TRUE(l_module.ReadFromFile(qdv::path::ToNative(r_frame.ModulePath.CStr())))
        << "the saved module " << r_frame.ModulePath.CStr() << " cannot be read";
    const int l_nIndex = l_module.IndexOf("demo_yard", 2023);
    // A negative index means the archive has no such entry, and it is kept away from GetResource.
    // The null that results is reported by the check below.
    const TERFResource* l_pResource = l_nIndex >= 0 ? l_module.GetResource(l_nIndex) : nullptr;
    ASSERT_NE(l_pResource, nullptr) << "the saved module has no instance file of the yard";
    CResGFF l_git;
    CResGFFStructRef l_top;
    ASSERT_NE(l_git.LoadFromMemory(l_pResource->m_data.data(), static_cast<uint32_t>(l_pResource->m_data.size())), 0);
    ASSERT_NE(l_git.GetTopLevelStruct(&l_top), 0);
    // The element of the list whose localized name (or blueprint) is the text.
    const auto l_find = [&](const char* a_pList, const char* a_pLabel, const QString& a_sText, CResGFFStructRef& r_found) {
        CResGFFListRef l_list;
        // The reader's calls return 0 on failure. A missing list counts as the object not being
        // found, so the caller's message names the object that is absent.
        if (l_git.GetList(&l_list, &l_top, a_pList) == 0) {
            return false;
        }
        for (uint32_t i = 0; i < l_git.GetListCount(&l_list); ++i) {
            CResGFFStructRef l_object;
            if (l_git.GetListElement(&l_object, &l_list, i) == 0) {
                continue;
            }
            int32_t l_bRead = 0;
            const CTavLocString l_name = l_git.ReadFieldCTavLocString(&l_object, a_pLabel, &l_bRead);
            CTavString l_sText;
            // The name counts only if the field was read and holds a string for language 0. The
            // comparison covers the whole text, and the first element that matches is returned.
            if (l_bRead != 0 && l_name.GetString(0, l_sText) != 0 && QString::fromLatin1(l_sText.CStr()) == a_sText) {
                r_found = l_object;
                return true;
            }
        }
        return false;
    };
    int32_t l_bRead = 0;
    CResGFFStructRef l_chest;
    ASSERT_TRUE(l_find("Placeable List", "LocName", kChestName, l_chest)) << "the renamed chest is not saved";
    // The last argument is the value used when the field is missing. With 0 there, a chest saved
    // without the field fails the check just like an unlocked one.
    EXPECT_EQ(l_git.ReadFieldBYTE(&l_chest, "Locked", &l_bRead, 0), 1) << "the chest is not locked";
    CResGFFListRef l_items;
    ASSERT_NE(l_git.GetList(&l_items, &l_chest, "ItemList"), 0) << "the chest holds no items";
    bool l_bGem = false;
    for (uint32_t i = 0; i < l_git.GetListCount(&l_items); ++i) {
        CResGFFStructRef l_item;
        if (l_git.GetListElement(&l_item, &l_items, i) != 0) {
            const CResRef l_cBlueprint = l_git.ReadFieldCResRef(&l_item, "InventoryRes", &l_bRead);
            const CResRef l_cTemplate = l_git.ReadFieldCResRef(&l_item, "TemplateResRef", &l_bRead);
            // The item may name its blueprint in either of the two fields, so both are read. Once
            // the gem has been seen the flag stays true, whatever items follow.
            l_bGem = l_bGem || std::string(l_cBlueprint.GetResRefStr().CStr()) == "demo_gem" ||
                     std::string(l_cTemplate.GetResRefStr().CStr()) == "demo_gem";
        }
    }
    EXPECT_TRUE(l_bGem) << "the gem is not in the saved chest";
    CResGFFStructRef l_trigger;
    ASSERT_TRUE(l_find("TriggerList", "LocalizedName", kTriggerName, l_trigger)) << "the renamed trigger is not saved";
    EXPECT_EQ(std::string(l_git.ReadFieldCResRef(&l_trigger, "ScriptOnExit", &l_bRead).GetResRefStr().CStr()),
              kTriggerScript.toStdString());
    CResGFFStructRef l_waypoint;
    // EXPECT is enough where nothing more is read from the object. The chest, trigger, encounter,
    // creature and door use ASSERT because their fields are read next, and an unset reference
    // would make those checks meaningless.
    EXPECT_TRUE(l_find("WaypointList", "LocalizedName", kWaypointName, l_waypoint)) << "the renamed waypoint is not saved";
    CResGFFStructRef l_encounter;
    ASSERT_TRUE(l_find("Encounter List", "LocalizedName", kEncounterName, l_encounter)) << "the renamed encounter is not saved";
    // The encounter keeps its faction as a DWORD named Faction, while the creature further down
    // has a WORD named FactionID. The sheets were given names, but the file holds the row numbers,
    // 2 and 3.
    EXPECT_EQ(l_git.ReadFieldDWORD(&l_encounter, "Faction", &l_bRead, 0), kEncounterFactionId) << "the encounter's faction";

    // The editor shows them again in the reopened yard: the creature where it was placed.
    ASSERT_NE(r_frame.AreaView, nullptr);
    ASSERT_NE(r_frame.AreaView->GitFile, nullptr);
    bool l_bCreature = false;
    for (const auto& l_pCreature : r_frame.AreaView->GitFile->Creatures) {
        // Other creatures may stand in the yard, so it is enough that one of them is near the
        // spot. Both axes must be within 0.3 for the same creature, the tolerance used when it was
        // placed.
        l_bCreature = l_bCreature || (std::fabs(l_pCreature->m_vPosition.x - kCreatureAt.x) < 0.3f &&
                                      std::fabs(l_pCreature->m_vPosition.y - kCreatureAt.y) < 0.3f);
    }
    EXPECT_TRUE(l_bCreature) << "the placed creature is not in the reopened yard";
    CResGFFStructRef l_creature;
    ASSERT_TRUE(l_find("Creature List", "FirstName", kCreatureName, l_creature)) << "the renamed creature is not saved";
    EXPECT_EQ(l_git.ReadFieldWORD(&l_creature, "FactionID", &l_bRead, 0), kCreatureFactionId) << "the creature's faction";
    CResGFFStructRef l_sound;
    EXPECT_TRUE(l_find("SoundList", "LocName", kSoundName, l_sound)) << "the renamed sound is not saved";
    CResGFFStructRef l_door;
    ASSERT_TRUE(l_find("Door List", "LocName", kDoorName, l_door)) << "the renamed door is not saved";
    EXPECT_EQ(l_git.ReadFieldBYTE(&l_door, "Locked", &l_bRead, 0), 1) << "the door is not locked";
    EXPECT_EQ(std::string(l_git.ReadFieldCTavString(&l_door, "LinkedTo", &l_bRead).CStr()), kLandingTag.toStdString())
        << "the door does not lead to the landing";
    EXPECT_EQ(l_git.ReadFieldBYTE(&l_door, "LinkedToFlags", &l_bRead, 0), 2) << "the door's link is not to a waypoint";
    // The new area and its landing are in the saved module.
    const int l_nCellar = l_module.IndexOf(byhand::kPlacedSecondArea, 2023);
    // The second area has its own instance file in the same archive and gets its own reader, so
    // l_git keeps the yard for the checks above.
    const TERFResource* l_pCellar = l_nCellar >= 0 ? l_module.GetResource(l_nCellar) : nullptr;
    ASSERT_NE(l_pCellar, nullptr) << "the saved module has no instance file of the new area";
    CResGFF l_cellarGit;
    CResGFFStructRef l_cellarTop;
    CResGFFListRef l_landings;
    ASSERT_NE(l_cellarGit.LoadFromMemory(l_pCellar->m_data.data(), static_cast<uint32_t>(l_pCellar->m_data.size())), 0);
    ASSERT_NE(l_cellarGit.GetTopLevelStruct(&l_cellarTop), 0);
    ASSERT_NE(l_cellarGit.GetList(&l_landings, &l_cellarTop, "WaypointList"), 0);
    // Exactly one waypoint: none would mean that the second area was left without saving, and more
    // than one that the landing was placed twice.
    ASSERT_EQ(l_cellarGit.GetListCount(&l_landings), 1u);
    CResGFFStructRef l_landing;
    ASSERT_NE(l_cellarGit.GetListElement(&l_landing, &l_landings, 0), 0);
    EXPECT_EQ(std::string(l_cellarGit.ReadFieldCTavString(&l_landing, "Tag", &l_bRead).CStr()), kLandingTag.toStdString());
}

}  // namespace byhand

namespace byhand_place_cpp {

// Runs the whole round trip: open, place and edit, save, open again, check. The second opening is
// essential, as it makes the editor load the yard from the saved module instead of showing what it
// still holds.
TEST(ToolsetByHand, PlacedAndEditedObjectsKeep)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    ASSERT_NO_FATAL_FAILURE(OpenModuleByMenu(r_frame, QStringLiteral("demo.mod")));
    ASSERT_NO_FATAL_FAILURE(OpenAreaByTree(r_frame, "demo_yard"));
    ASSERT_NO_FATAL_FAILURE(byhand::PlaceFromPalettes(r_frame, l_editor.Prompter()));
    // File > Save, and the module opened again from its file.
    ASSERT_NO_FATAL_FAILURE(TriggerMenu(r_frame, {QStringLiteral("File"), QStringLiteral("Save")}));
    // Saving has finished once the view no longer counts as modified. Opening the module before
    // that could bring up a question about unsaved changes, for which no answer is queued.
    ASSERT_TRUE(WaitFor([&] { return !r_frame.AreaView->IsModified(); }))
        << "the module was not saved: " << l_editor.Prompter().Texts().join('|').toStdString();
    ASSERT_NO_FATAL_FAILURE(OpenModuleByMenu(r_frame, QStringLiteral("demo.mod")));
    ASSERT_NO_FATAL_FAILURE(OpenAreaByTree(r_frame, "demo_yard"));
    ASSERT_NO_FATAL_FAILURE(byhand::CheckPlaced(r_frame, l_editor.Prompter()));
    // Each answer queued along the way must have been used. One left over means that an expected
    // dialog or question never came up, even if the saved values look right.
    EXPECT_EQ(l_editor.Prompter().PendingAnswers(), 0u);
    // Lists the prompts only when something has already failed. ADD_FAILURE itself marks the test
    // as failed, so without this condition a good run would fail as well.
    if (::testing::Test::HasFailure()) {
        for (const qdv::test::PromptRecord& r_prompt : l_editor.Prompter().Prompts()) {
            ADD_FAILURE() << "asked: \"" << r_prompt.sText.toStdString() << "\" (" << r_prompt.sCaption.toStdString()
                          << ", buttons " << int(r_prompt.buttons) << ")";
        }
    }
}

}  // namespace byhand_place_cpp
