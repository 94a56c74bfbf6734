// The demo yard's context menu and its actions: which entries a right click shows for the pick and
// the selection, the property sheets of placed instances, the popup actions and their modified
// state through a module save, inventory and conversation editing, the re-seating on Refresh, and
// Add to Palette with the blueprint questions it asks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cctype>
#include <functional>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lumarin/hitinfo.h"
#include "lumarin/lumobject.h"
#include "math3d/quaternion.h"
#include "platform/path.h"
#include "qdtoolset/addpopuptext.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/conversationeditor.h"
#include "qdtoolset/conversationfile.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/itemsheetparts.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/doordialog.h"
#include "qdtoolset/placeabledialog.h"
#include "qdtoolset/qdtinventory.h"
#include "qdtoolset/situatedmultieditor.h"
#include "qdtoolset/triggerdialog.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/recordingscene.h"
#include "testsupport/scriptedprompter.h"

namespace instancepopup_test {

using Names = std::set<std::string>;

// The yard (30 x 30) in a 640 x 480 panel, the camera straight down at its middle from 60.
class PopupYard : public qdv::test::AreaViewFixture {
protected:
    // A failed ASSERT here leaves the test body unrun, but googletest still calls TearDown, so
    // TearDown must cope with a view that was never made. The module has to be open before the
    // area, and the area before the camera and edit mode are set on its view.
    void SetUp() override
    {
        AreaViewFixture::SetUp();
        ASSERT_TRUE(OpenDemoModule());
        ASSERT_NE(OpenArea("demo_yard"), nullptr);
        ASSERT_TRUE(m_pView->HasRenderTarget());
        LookDown(15.0f, 15.0f, 60.0f);
        // Matches the height of 60 given to LookDown on the line above; keep the two equal when
        // the camera is moved.
        m_pView->CameraDistance = 60.0f;
        m_pView->SetEditMode(TfrmViewerArea::SelectObjects);
        // The yard is drawn once before a test projects or picks. A test that adds instances or
        // changes a visible model calls Paint again before it clicks.
        Paint();
    }
    // Selection and EditedPolygon hold bare pointers to the area's instances, so they are emptied,
    // and the menu closed, before the base fixture takes its part down. SelectedTiles and
    // PopupTiles are not touched here; a test that fills them has to clean up itself.
    void TearDown() override
    {
        if (m_pView != nullptr) {
            m_pView->pmViewerArea->hide();
            m_pView->Selection.clear();
            m_pView->EditedPolygon = nullptr;
        }
        AreaViewFixture::TearDown();
    }
    TGITFile& Git() const { return *m_pView->GitFile; }
    // A point that does not project fails the test without stopping it. The pixel returned is then
    // whatever Project left in x and y, which start at 0.
    QPoint Pixel(const Vector& a_vPoint)
    {
        int x = 0;
        int y = 0;
        EXPECT_TRUE(Project(a_vPoint, x, y));
        return QPoint(x, y);
    }
    // Finds the first creature within 0.01 of the point in x and y, ignoring the height, and gives
    // null when there is none. The callers in these tests use the result without a null check, so
    // the demo yard must keep its creatures at these coordinates.
    TQDCreatureInstance* CreatureAt(float x, float y) const
    {
        for (const auto& l_p : Git().Creatures) {
            if (std::fabs(l_p->m_vPosition.x - x) < 0.01f && std::fabs(l_p->m_vPosition.y - y) < 0.01f) {
                return l_p.get();
            }
        }
        return nullptr;
    }
    // Looked up by coordinates on each call, so a test may change the goblin's height, tag or
    // appearance freely. Once moved away from (22, 22) it is no longer found here.
    TQDCreatureInstance* Goblin() const { return CreatureAt(22.0f, 22.0f); }
    TQDCreatureInstance* Guard() const { return CreatureAt(15.0f, 5.0f); }
    // The first placeable of the list. Doors and triggers are taken the same way, and front() on
    // an empty list is undefined, so the yard needs at least one of each. A second chest or door
    // made by the helpers below is expected to come after it.
    TQDPlaceableInstance* Chest() const { return Git().Placeables.front().get(); }
    TQDDoorInstance* Door() const { return Git().Doors.front().get(); }
    TQDTriggerInstance* Trigger() const { return Git().Triggers.front().get(); }
    // A pixel of the panel where the view's pick meets the instance's model (searched round its
    // position's projection); the projection itself when none does.
    QPoint PixelOn(const TQDBase* a_pInstance)
    {
        // The projected position need not lie on the model, for instance where the model has a gap
        // or stands beside its origin, so it is only the start of the search.
        const QPoint l_centre = Pixel(a_pInstance->m_vPosition);
        // Searches square rings outwards, so the pixel found is on the nearest ring that meets the
        // model. With r up to 12 the search covers 25 x 25 = 625 pixels at most.
        for (int r = 0; r <= 12; ++r) {
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    // Keeps only the border of the square, as its inside was tried with smaller r.
                    // For r = 2 the two loops visit 25 pixels, skip the inner 9 and pick at 16.
                    if (std::max(std::abs(dx), std::abs(dy)) != r) {
                        continue;
                    }
                    // Each pick starts from a reset hit record, so that nothing from the previous
                    // pixel can pass for a hit. The static-only filter is switched off after the
                    // reset, so it holds whatever the reset leaves there.
                    m_pView->HitInfo->Reset();
                    m_pView->HitInfo->m_nStaticOnly = 0;
                    if (m_pView->PickAtPanel(l_centre.x() + dx, l_centre.y() + dy) != CHitInfo::kResultObject) {
                        continue;
                    }
                    int32_t l_nCode = 0;
                    // Hitting some object is not enough, because another model may cover the
                    // pixel; the model hit has to lead back to the very instance asked for. The
                    // code filled in beside it is not used here.
                    if (TfrmViewerArea::InstanceOfModel(m_pView->HitInfo->m_hitObject.Get(), l_nCode) == a_pInstance) {
                        return QPoint(l_centre.x() + dx, l_centre.y() + dy);
                    }
                }
            }
        }
        // The failure is recorded but the search still returns the centre, so the calling test
        // runs on and may report further failures that follow from this one.
        ADD_FAILURE() << "no pixel picks the instance";
        return l_centre;
    }
    Names RightClickOn(const TQDBase* a_pInstance, bool* r_pOpened = nullptr)
    {
        return RightClickAt(PixelOn(a_pInstance), r_pOpened);
    }
    // A right click at the world point: the menu's entries as they stand, and whether it opened.
    Names RightClick(const Vector& a_vPoint, bool* r_pOpened = nullptr) { return RightClickAt(Pixel(a_vPoint), r_pOpened); }
    // Goes through the view's PreparePopupMenu instead of a mouse event, so no event loop is
    // needed. The names returned describe the actions' current state; if the menu did not open
    // they may be left from an earlier click, so check r_pOpened before relying on them.
    Names RightClickAt(const QPoint& l_pixel, bool* r_pOpened)
    {
        // Opening is detected by the view's counter, which must rise by exactly one. A click that
        // opened the menu twice would therefore count as not opened.
        const int l_nBefore = m_pView->PopupOpenings;
        m_pView->PreparePopupMenu(l_pixel.x(), l_pixel.y(), Qt::NoModifier);
        if (r_pOpened != nullptr) {
            *r_pOpened = m_pView->PopupOpenings == l_nBefore + 1;
        }
        // The menu is closed before the entries are read. That is harmless, since a QAction's
        // visible property does not depend on whether its menu is on screen.
        m_pView->pmViewerArea->hide();
        return Visible();
    }
    // Collects object names and not captions, so the expected sets do not depend on the talk
    // table. The result is a set: the order of the entries in the menu is not checked.
    Names Visible() const
    {
        Names l_names;
        for (QAction* l_pAction : m_pView->alViewerArea) {
            const QString l_sName = l_pAction->objectName();
            // The separate actAnimate entries are left out to keep the expected sets short;
            // pmiAnimate and pmiAnimatePlaceable show whether animation is offered at all.
            if (l_pAction->isVisible() && (l_sName.startsWith(QStringLiteral("pmi")) ||
                                           (l_sName.startsWith(QStringLiteral("act")) &&
                                            !l_sName.startsWith(QStringLiteral("actAnimate"))))) {
                l_names.insert(l_sName.toStdString());
            }
        }
        return l_names;
    }
    // The template is kept in a member so that it outlives this call and stays valid beside the
    // instance made from it. A second call in the same test would destroy the first template, so
    // each test asks for one extra chest only.
    TQDPlaceableInstance* SecondChest(float x, float y, float z = 0.0f)
    {
        m_chest = std::make_unique<TQDPlaceableTemplate>();
        EXPECT_EQ(m_chest->Load(CTavString("demo_chest"), kNoResType), 1);
        TQDPlaceableInstance* l_p = Git().NewPlaceableInstance(m_chest.get(), 1.0f, 0.0f, 0.0f, 0.0f, x, y, z);
        // Picking works on models, so the new instance needs its model shown before PixelOn can
        // find it.
        l_p->ShowModel(true);
        return l_p;
    }
    // Works like SecondChest, with its own template member, so a test can have an extra chest and
    // an extra door together.
    TQDDoorInstance* SecondDoor(float x, float y)
    {
        m_door = std::make_unique<TQDDoorTemplate>();
        EXPECT_EQ(m_door->Load(CTavString("demo_door"), kNoResType), 1);
        TQDDoorInstance* l_p = Git().NewDoorInstance(m_door.get(), 1.0f, 0.0f, 0.0f, 0.0f, x, y, 0.0f, false);
        l_p->ShowModel(true);
        return l_p;
    }
    // A square encounter of half size h round (x, y), without blueprint.
    TQDEncounterInstance* AddEncounter(float x, float y, float h)
    {
        TQDEncounterInstance* l_p = Git().NewEncounterInstance(nullptr, 1.0f, 0.0f, 0.0f, 0.0f, x, y, 0.0f);
        // The outline is relative to the encounter's position, not in area coordinates. With (20,
        // 25) and h = 2 it covers x from 18 to 22 and y from 23 to 27.
        l_p->m_lPoints = {{-h, -h, 0.0f}, {h, -h, 0.0f}, {h, h, 0.0f}, {-h, h, 0.0f}};
        // The draped outline is set by hand to the same flat points; both have to be filled for an
        // encounter built without drawing it in the view.
        l_p->m_lDrapedPoints = l_p->m_lPoints;
        l_p->ShowModel(true);
        return l_p;
    }
    // Sets the tag after the waypoint is made, since there is no blueprint to give one, and shows
    // no model. The creation goes on the area's undo stack, which the test on clearing the history
    // relies on.
    TQDWaypointInstance* AddWaypoint(const char* a_pTag, float x, float y)
    {
        TQDWaypointInstance* l_p = Git().NewWaypointInstance(nullptr, 1.0f, 0.0f, 0.0f, 0.0f, x, y, 0.0f);
        l_p->Tag = CTavString(a_pTag);
        return l_p;
    }
    std::unique_ptr<TQDPlaceableTemplate> m_chest;
    std::unique_ptr<TQDDoorTemplate> m_door;
    // Stands in for the user. A test queues its reply before it runs the action that asks:
    // AnswerDialog for a dialog, AnswerText or CancelText for a typed name, Answer for a yes or no
    // question. Texts() holds the messages shown so far.
    qdv::test::ScriptedPrompter m_prompter;
};

// ---- The menu's entries ----

using AreaPopupMenu = PopupYard;

// Covers both halves of the tile menu: first the click itself, then pmViewerAreaPopup called
// directly on a group made for the test. The popup widens SelectedTiles to the whole group and
// remembers the single tile in PopupTiles, which the tile dialog then works from.
TEST_F(AreaPopupMenu, InSelectTilesOnlyTilePropertiesShowsAndTheMenuTakesTheWholeGroup)
{
    m_pView->SetEditMode(TfrmViewerArea::SelectTiles);
    bool l_bOpened = false;
    EXPECT_EQ(RightClick({15.0f, 25.0f, 0.0f}, &l_bOpened), (Names{"actTileProperties"}));
    EXPECT_TRUE(l_bOpened);
    // The opening of the menu over one tile of a 2 x 2 group selects the group, while the tile
    // properties keep to the tile.
    TAreaGroup l_group;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            l_group.AddTile(m_pView->Area->GetTileAt(r, c));
        }
    }
    // The group lives on this function's stack while the tiles belong to the area. Their former
    // Group pointers are kept so that no tile is left pointing at a destroyed group. The checks up
    // to the restoring loop are EXPECTs, so a failed one does not skip it.
    std::vector<TAreaGroup*> l_before;
    for (TAreaTile* l_pTile : l_group.Tiles) {
        l_before.push_back(l_pTile->Group);
        l_pTile->Group = &l_group;
    }
    // The starting point is one selected tile out of four; the popup call below has to grow this
    // to 4 while PopupTiles stays at 1.
    m_pView->SelectedTiles = {l_group.Tiles[3]};
    m_pView->pmViewerAreaPopup();
    EXPECT_EQ(m_pView->SelectedTiles.size(), 4u);
    EXPECT_EQ(m_pView->PopupTiles, std::vector<TAreaTile*>{l_group.Tiles[3]});
    std::vector<TAreaTile*> l_shown;
    // The selection is copied while the dialog is open, because it is narrowed to one tile only
    // for that time and is back at four tiles when the call returns.
    m_prompter.AnswerDialog([&](QDialog*) {
        l_shown = m_pView->SelectedTiles;
        return QDialog::Rejected;
    });
    m_pView->actTilePropertiesExecute();
    EXPECT_EQ(l_shown, std::vector<TAreaTile*>{l_group.Tiles[3]}) << "the dialog acts on the one tile";
    EXPECT_EQ(m_pView->SelectedTiles.size(), 4u) << "and the group selection comes back";
    for (size_t i = 0; i < l_group.Tiles.size(); ++i) {
        l_group.Tiles[i]->Group = l_before[i];
    }
    // The group lets go of the area's tiles before it goes out of scope, so its destruction has
    // nothing of the area left to act on.
    l_group.Tiles.clear();
    m_pView->SelectedTiles.clear();
    m_pView->PopupTiles.clear();
}

TEST_F(AreaPopupMenu, EntriesAndPaneButtonsTakeTheirTextsFromTheTalkTable)
{
    // In these tests a talk table text appears as # and its entry number. Each caption thus proves
    // which entry an action takes, whatever the wording.
    struct Case {
        const char* m_pName;
        const char* m_pCaption;
    } const kCases[] = {{"actInstanceProperties", "#7095"}, {"actDoorReverse", "#63785"},
                        {"actAnimatePlaceableClosed", "#63790"}, {"actSoundTurnOn", "#63801"},
                        {"actInstanceDelete", "#69"}, {"actConversationEdit", "#7382"}};
    for (const Case& r_case : kCases) {
        ASSERT_NE(m_pView->PopupAction(r_case.m_pName), nullptr) << r_case.m_pName;
        EXPECT_EQ(m_pView->PopupAction(r_case.m_pName)->text().toStdString(), r_case.m_pCaption) << r_case.m_pName;
    }
    auto* l_pZoom = m_pView->pCameraControls->findChild<QWidget*>(QStringLiteral("bZoomIn"));
    // The button is looked up by object name, so renaming it in the panel shows up here as a null
    // pointer; the ASSERT stops the test before it is used.
    ASSERT_NE(l_pZoom, nullptr);
    EXPECT_EQ(l_pZoom->toolTip().toStdString(), "#63780");
    EXPECT_EQ(l_pZoom->statusTip().toStdString(), "#63780");
}

// Each case sets a selection, right-clicks an instance and compares the entries. A click on
// something already selected keeps the whole selection: with two chests selected and the click on
// the second, both remain and Properties is missing. With nothing selected before, the clicked
// goblin becomes the selection and gets the single-creature entries.
TEST_F(AreaPopupMenu, TheSelectionDecidesTheEntries)
{
    TQDPlaceableInstance* l_pChest2 = SecondChest(20.0f, 10.0f);
    TQDDoorInstance* l_pDoor2 = SecondDoor(29.0f, 25.0f);
    // Doors with a visible model animate.
    Door()->VisibleModel = 1;
    // The yard's own door and the added one both need a visible model; otherwise the case with two
    // doors could not expect Properties and pmiAnimate.
    l_pDoor2->VisibleModel = 1;
    Paint();
    const Names kOneCreature{"actInstanceProperties", "actNewTemplateFromInstance", "actVariables",
                             "actCreatureAddWaypoint", "actInstanceDelete", "actLocationAdjust",
                             "actWizardStoreSetup", "actWizardCreatureLevelup", "actInventoryEdit",
                             "actConversationEdit"};
    // m_before is the selection as it stands before the click, m_pAt the instance clicked.
    // m_expected is compared only where m_bOpens is true.
    struct Case {
        const char* m_pName;
        std::vector<TQDBase*> m_before;
        TQDBase* m_pAt;
        bool m_bOpens;
        Names m_expected;
    } const kCases[] = {
        {"one creature", {}, Goblin(), true, kOneCreature},
        {"two placeables: no Properties", {Chest(), l_pChest2}, l_pChest2, true,
         {"actInstanceDelete", "actLocationAdjust", "pmiAnimatePlaceable", "actAddPopupText"}},
        {"two animated doors: Properties", {Door(), l_pDoor2}, l_pDoor2, true,
         {"actInstanceDelete", "actInstanceProperties", "pmiAnimate"}},
        {"a creature with a door: no Adjust Location", {Goblin(), Door()}, Door(), true, {"actInstanceDelete"}},
        {"the start location", {}, m_pFrame->StartPosition, false, {}},
    };
    for (const Case& r_case : kCases) {
        m_pView->Selection = r_case.m_before;
        // Cleared for each case, so that a creature picked in one case cannot influence the
        // entries of the next.
        m_pView->SelectedCreature = nullptr;
        bool l_bOpened = false;
        const Names l_shown = RightClickOn(r_case.m_pAt, &l_bOpened);
        EXPECT_EQ(l_bOpened, r_case.m_bOpens) << r_case.m_pName;
        // When the menu stays closed the actions are not compared, as they may still show the
        // state of the previous case. The start location's empty set is therefore never looked at.
        if (r_case.m_bOpens) {
            EXPECT_EQ(l_shown, r_case.m_expected) << r_case.m_pName;
            EXPECT_EQ(m_pView->EditMode, TfrmViewerArea::SelectObjects) << r_case.m_pName;
        }
    }
    // A kind hidden from the view empties the selection and opens nothing.
    const QPoint l_chest = PixelOn(Chest());
    // The chest's pixel is determined before its kind is hidden, because PixelOn picks against the
    // models in view and may find none afterwards.
    m_pView->SetShownKind(shown::kPlaceables, false);
    m_pView->Selection = {Goblin()};
    // Starts as true, so the check below passes only if the click really reported that no menu
    // opened.
    bool l_bOpened = true;
    RightClickAt(l_chest, &l_bOpened);
    EXPECT_FALSE(l_bOpened);
    EXPECT_TRUE(m_pView->Selection.empty());
    m_pView->SetShownKind(shown::kPlaceables, true);
}

// The spawn point entry depends on the edited encounter, not on the selection. The click at (25,
// 12) falls outside the square from (18, 23) to (22, 27) and offers that entry alone; the click at
// (20.5, 25.5) falls inside and selects the encounter as well.
TEST_F(AreaPopupMenu, TheEditedEncounterOffersSpawnPointsOnTheGround)
{
    TQDEncounterInstance* l_pEncounter = AddEncounter(20.0f, 25.0f, 2.0f);
    Paint();
    m_pView->EditedPolygon = l_pEncounter;
    m_pView->Selection.clear();
    EXPECT_EQ(RightClick({25.0f, 12.0f, 0.0f}), (Names{"actEncounterAddSpawnPoint"}));
    // On the ground inside it the encounter alone is selected: its single-object entries too.
    EXPECT_EQ(RightClick({20.5f, 25.5f, 0.0f}),
              (Names{"actEncounterAddSpawnPoint", "actInstanceDelete", "actInstanceProperties",
                     "actNewTemplateFromInstance", "actPolygonRedraw", "actVariables"}));
    EXPECT_EQ(m_pView->Selection, std::vector<TQDBase*>{l_pEncounter});

}

// A person points at the door first, the view redraws under the moving mouse, and then clicks
// the right button: the menu opens on the door with its Properties, as without the move.
TEST_F(AreaPopupMenu, ARightClickAfterTheMouseMovedOverADoorOffersItsProperties)
{
    // The door needs a visible model for this test, and the Paint that follows has to come before
    // PixelOn looks for it.
    Door()->VisibleModel = 1;
    Paint();
    const QPoint l_at = PixelOn(Door());
    QMenu* l_pMenu = m_pView->pmViewerArea;
    // The round without a move comes first as the reference; the round with a move has to give the
    // same menu, selection and entries.
    for (const bool l_bMoveFirst : {false, true}) {
        m_pView->Selection.clear();
        if (l_bMoveFirst) {
            // The mouse first goes 25 pixels off in both directions, so the second move is a real
            // change of position that ends on the door.
            QTest::mouseMove(m_pView->GLView, l_at + QPoint(25, 25));
            QTest::mouseMove(m_pView->GLView, l_at);
            Paint();
        }
        // Unlike the RightClick helpers this sends a real mouse event to the GL widget, so the
        // view's own event handling is covered too.
        QTest::mouseClick(m_pView->GLView, Qt::RightButton, Qt::NoModifier, l_at);
        // Runs the pending events, so that a menu whose opening was queued by the click is on
        // screen before it is checked.
        QApplication::processEvents();
        EXPECT_TRUE(l_pMenu->isVisible()) << "moved first: " << l_bMoveFirst;
        EXPECT_EQ(m_pView->Selection, std::vector<TQDBase*>{Door()}) << "moved first: " << l_bMoveFirst;
        EXPECT_TRUE(Visible().count("actInstanceProperties")) << "moved first: " << l_bMoveFirst;
        // Closed after each round, so that a visible menu in the next round can only come from
        // that round's click.
        l_pMenu->hide();
    }
}

// ---- Actions ----

using PopupAction = PopupYard;

// The number is the waypoint's place in the whole selection, counted from 1, and objects of other
// kinds use up a place. With the goblin first, the waypoints get 02 and 03, while the goblin keeps
// its tag.
TEST_F(PopupAction, CreateSetNumbersTheWaypointsByTheirPlaceInTheSelection)
{
    TQDWaypointInstance* l_pFirst = Git().Waypoints[0].get();
    TQDWaypointInstance* l_pSecond = Git().Waypoints[1].get();
    const CTavString l_sGoblin = Goblin()->Tag;
    struct Case {
        const char* m_pBase;
        const char* m_pFirst;
        const char* m_pSecond;
    } const kCases[] = {{"Gate", "Gate_02", "Gate_03"},
                        {"", "_02", "_03"},
                        {"a_base_name_far_longer_than_any_tag", "a_base_name_far_longer_than_a_02",
                         "a_base_name_far_longer_than_a_03"}};
    for (const Case& r_case : kCases) {
        m_pView->SetModified(false);
        m_pView->Selection = {Goblin(), l_pFirst, l_pSecond};
        m_prompter.AnswerText(QString::fromLatin1(r_case.m_pBase));
        m_pView->actWaypointCreateSetExecute();
        EXPECT_STREQ(l_pFirst->Tag.CStr(), r_case.m_pFirst);
        EXPECT_STREQ(l_pSecond->Tag.CStr(), r_case.m_pSecond);
        EXPECT_STREQ(Goblin()->Tag.CStr(), l_sGoblin.CStr());
        EXPECT_EQ(m_pView->IsModified(), 1);
    }
    // The hundredth place of a long selection is numbered 100, not 00 again.
    m_pView->Selection.assign(99, Goblin());
    // The same goblin entered 99 times fills 99 places, as duplicates are not merged, so the
    // waypoint stands at place 100. Two digits are a minimum width, not a limit.
    m_pView->Selection.push_back(l_pFirst);
    m_prompter.AnswerText(QStringLiteral("Post"));
    m_pView->actWaypointCreateSetExecute();
    EXPECT_STREQ(l_pFirst->Tag.CStr(), "Post_100");
    m_pView->Selection = {Goblin(), l_pFirst, l_pSecond};
    m_prompter.AnswerText(QStringLiteral("a_base_name_far_longer_than_any_tag"));
    m_pView->actWaypointCreateSetExecute();
    // The run just before gave the waypoint a known tag and set the modified flag. The flag is
    // cleared again here, so the cancelled run must leave both the tag and the flag as they are.
    m_prompter.CancelText();
    m_pView->SetModified(false);
    m_pView->actWaypointCreateSetExecute();
    EXPECT_STREQ(l_pFirst->Tag.CStr(), "a_base_name_far_longer_than_a_02");
    EXPECT_EQ(m_pView->IsModified(), 0);
}

// Orientations are compared by the dot product of the two quaternions, which is the cosine of half
// the angle between them. A half turn gives cos 90 = 0 and no turn gives 1. The absolute value is
// taken because q and -q are the same rotation, and two half turns may well end on -q.
TEST_F(PopupAction, ReverseDoorTwiceGivesTheOrientationBack)
{
    const Quaternion l_qBefore = Door()->m_qOrientation;
    // The goblin is selected along with the door to show that the action turns doors and passes
    // over other kinds.
    m_pView->Selection = {Door(), Goblin()};
    const Quaternion l_qGoblin = Goblin()->m_qOrientation;
    m_pView->actDoorReverseExecute();
    EXPECT_NEAR(std::fabs(l_qBefore.w * Door()->m_qOrientation.w + l_qBefore.x * Door()->m_qOrientation.x +
                          l_qBefore.y * Door()->m_qOrientation.y + l_qBefore.z * Door()->m_qOrientation.z),
                0.0f, 1e-5f)
        << "a half turn";
    m_pView->actDoorReverseExecute();
    const Quaternion& q = Door()->m_qOrientation;
    EXPECT_NEAR(std::fabs(l_qBefore.w * q.w + l_qBefore.x * q.x + l_qBefore.y * q.y + l_qBefore.z * q.z), 1.0f, 1e-5f);
    EXPECT_EQ(Goblin()->m_qOrientation.w, l_qGoblin.w);
}

// The actions are triggered by name, as the menu would do it, and the recorders show which
// animations reach the models. The stored state and the animation played are checked separately,
// because for a static placeable neither follows the entry chosen.
TEST_F(PopupAction, AnAnimationStateIsStoredOnDoorsAndOnlyNonStaticPlaceables)
{
    // Recording models in place of the real ones show what was played.
    qdv::test::RecordingObject l_chestModel;
    qdv::test::RecordingObject l_doorModel;
    // The real models are kept aside and put back at the end, since the recorders are locals of
    // this function while the instances outlive it.
    CLumObject* l_pChestBefore = Chest()->m_pModel;
    CLumObject* l_pDoorBefore = Door()->m_pModel;
    Chest()->m_pModel = &l_chestModel;
    Door()->m_pModel = &l_doorModel;
    Chest()->Static = 1;
    // The state starts at 3, so that the reset of the static chest to 0 can be seen; starting from
    // 0 it would prove nothing.
    Chest()->AnimationState = 3;
    m_pView->SetModified(false);
    m_pView->Selection = {Chest(), Door()};
    // One trigger acts on both selected instances with different results: the door stores 2 and
    // plays opened2, the static chest falls back to 0 and plays default.
    m_pView->PopupAction("actAnimateOpened2")->trigger();
    EXPECT_EQ(Door()->AnimationState, 2);
    EXPECT_EQ(Chest()->AnimationState, 0) << "a static placeable stays in its default state";
    ASSERT_FALSE(l_chestModel.m_played.empty());
    EXPECT_EQ(l_chestModel.m_played.back().m_sName, "default");
    ASSERT_FALSE(l_doorModel.m_played.empty());
    EXPECT_EQ(l_doorModel.m_played.back().m_sName, "opened2");
    EXPECT_EQ(m_pView->IsModified(), 1);
    // "Destroyed" is reached from "off" at four times the speed, two seconds on.
    Chest()->Static = 0;
    // The plays recorded in the static case are dropped, so the indexes below count from this
    // action alone.
    l_chestModel.m_played.clear();
    m_pView->Selection = {Chest()};
    m_pView->PopupAction("actAnimatePlaceableDestroyed")->trigger();
    // Two plays with one update of 2.0 recorded are expected: off, then the step forward in time,
    // then dead. The count is an ASSERT because the entries are indexed right after it.
    ASSERT_EQ(l_chestModel.m_played.size(), 2u);
    EXPECT_EQ(l_chestModel.m_played[0].m_sName, "off");
    EXPECT_EQ(l_chestModel.m_updates, std::vector<float>{2.0f});
    EXPECT_EQ(l_chestModel.m_played[1].m_sName, "dead");
    EXPECT_EQ(Chest()->AnimationState, 3);
    // A preview without a state changes nothing that is saved.
    m_pView->SetModified(false);
    m_pView->PopupAction("actAnimateStop")->trigger();
    EXPECT_EQ(m_pView->IsModified(), 0);
    Chest()->m_pModel = l_pChestBefore;
    Door()->m_pModel = l_pDoorBefore;
}

// Both calls run the same action with the same point; only EditedPolygon differs. With a trigger
// as the edited polygon nothing is added, although an encounter is present in the area.
TEST_F(PopupAction, ASpawnPointGoesOnlyIntoTheEditedEncounterAsOneUndoStep)
{
    TQDEncounterInstance* l_pEncounter = AddEncounter(20.0f, 25.0f, 2.0f);
    // Set by hand in place of the right click that would record it. (21, 24) lies within the
    // encounter's square.
    m_pView->PopupPoint = Vector{21.0f, 24.0f, 0.0f};
    m_pView->EditedPolygon = Trigger();
    m_pView->actEncounterAddSpawnPointExecute();
    EXPECT_TRUE(l_pEncounter->m_lSpawnPoints.empty());
    // Taken after the refused call and before the successful one, so the difference of one belongs
    // to the added spawn point alone.
    const int l_nUndo = m_pView->Area->UndoStack()->UndoCount();
    m_pView->EditedPolygon = l_pEncounter;
    m_pView->actEncounterAddSpawnPointExecute();
    ASSERT_EQ(l_pEncounter->m_lSpawnPoints.size(), 1u);
    // A spawn point keeps area coordinates, unlike the outline's points, which are relative to the
    // encounter. The value is the menu point 21 itself, not the offset of 1 from the centre.
    EXPECT_EQ(l_pEncounter->m_lSpawnPoints[0]->m_vPosition.x, 21.0f);
    EXPECT_EQ(l_pEncounter->m_lSpawnPoints[0]->m_vPosition.y, 24.0f);
    EXPECT_EQ(m_pView->Area->UndoStack()->UndoCount(), l_nUndo + 1);
}

// The dialog is run twice on the same tile, first cancelled and then accepted. The cancelled run
// has to restore the object selection as well as the tile selection, since the action changes the
// selection for the time the dialog is open.
TEST_F(PopupAction, TilePropertiesCancelledChangesNothing)
{
    m_pView->SetEditMode(TfrmViewerArea::SelectTiles);
    TAreaTile* l_pTile = m_pView->Area->GetTileAt(1, 1);
    const uint8_t l_nLight = l_pTile->MainLight1;
    m_pView->SelectedTiles = {l_pTile};
    // The popup handler has to run before the action, because it records in PopupTiles which tile
    // the dialog is for.
    m_pView->pmViewerAreaPopup();
    m_pView->SetModified(false);
    const std::vector<TQDBase*> l_selection{Goblin()};
    // An object selection is put in place after the popup, purely so that its return after the
    // dialog can be checked.
    m_pView->Selection = l_selection;
    m_prompter.AnswerDialog([](QDialog*) { return QDialog::Rejected; });
    m_pView->actTilePropertiesExecute();
    EXPECT_EQ(l_pTile->MainLight1, l_nLight);
    EXPECT_EQ(m_pView->IsModified(), 0);
    EXPECT_EQ(m_pView->Selection, l_selection);
    EXPECT_EQ(m_pView->SelectedTiles, std::vector<TAreaTile*>{l_pTile});
    // Accepting marks the area as modified even though this handler changes no field of the
    // dialog.
    m_prompter.AnswerDialog([](QDialog*) { return QDialog::Accepted; });
    m_pView->actTilePropertiesExecute();
    EXPECT_EQ(m_pView->IsModified(), 1);
    m_pView->SelectedTiles.clear();
}

// The new tag is WP_, the creature's tag and the lowest free two-digit number. 01 and 02 are taken
// and the lower-case wp_guard_03 does not count, so 03 is used.
TEST_F(PopupAction, AddWaypointTakesTheNextFreeRouteNumberAtTheMenuPoint)
{
    Guard()->Tag = CTavString("GUARD");
    AddWaypoint("WP_GUARD_01", 3.0f, 3.0f);
    AddWaypoint("WP_GUARD_02", 4.0f, 3.0f);
    AddWaypoint("wp_guard_03", 5.0f, 3.0f);
    const size_t l_nWaypoints = Git().Waypoints.size();
    m_pView->PopupPoint = Vector{20.0f, 12.0f, 0.0f};
    // With two creatures selected the action does nothing at all; the waypoint count is the proof.
    m_pView->Selection = {Guard(), Goblin()};
    m_pView->actCreatureAddWaypointExecute();
    EXPECT_EQ(Git().Waypoints.size(), l_nWaypoints) << "one creature only";
    m_pView->Selection = {Guard()};
    m_pView->SetModified(false);
    m_pView->actCreatureAddWaypointExecute();
    ASSERT_EQ(Git().Waypoints.size(), l_nWaypoints + 1);
    // The new waypoint is expected at the end of the list, so back() is it.
    TQDWaypointInstance* l_pNew = Git().Waypoints.back().get();
    EXPECT_STREQ(l_pNew->Tag.CStr(), "WP_GUARD_03") << "tags compare with case";
    EXPECT_EQ(l_pNew->m_vPosition.x, 20.0f);
    EXPECT_EQ(l_pNew->m_vPosition.y, 12.0f);
    EXPECT_EQ(m_pView->IsModified(), 1);
    // The route takes exactly two digits after the prefix.
    TQDWaypointInstance* l_pShort = AddWaypoint("WP_GUARD_1", 6.0f, 3.0f);
    // Together with WP_GUARD_1 this gives one digit and three digits after the prefix. The route
    // then holds 01, 02 and the new 03, so its size stays 3 with both of these and the lower-case
    // tag left out.
    TQDWaypointInstance* l_pLong = AddWaypoint("WP_GUARD_100", 7.0f, 3.0f);
    std::vector<TQDBase*> l_route;
    m_pView->FindRouteWaypoints(l_route, Guard(), nullptr);
    EXPECT_EQ(l_route.size(), 3u);
    EXPECT_EQ(std::count(l_route.begin(), l_route.end(), l_pShort), 0);
    EXPECT_EQ(std::count(l_route.begin(), l_route.end(), l_pLong), 0);
}

// The goblin stands between the two chests in the selection, so the test also shows that the
// action passes over an object that is no placeable and still reaches the one after it.
TEST_F(PopupAction, AddPopupTextMakesEverySelectedPlaceableStartTheConversation)
{
    TQDPlaceableInstance* l_pChest2 = SecondChest(20.0f, 10.0f);
    m_pView->Selection = {Chest(), Goblin(), l_pChest2};
    const CResRef l_cGoblinConversation = Goblin()->Conversation;
    m_pView->SetModified(false);
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        // A dialog of another class is rejected instead of being used through a wrong pointer; the
        // checks after the action then fail and show it.
        auto* l_pDialog = dynamic_cast<TdlgAddPopupText*>(a_pDialog);
        if (l_pDialog == nullptr) {
            return QDialog::Rejected;
        }
        l_pDialog->eFileName->setText(QStringLiteral("demo_elder"));
        return QDialog::Accepted;
    });
    m_pView->actAddPopupTextExecute();
    // Four fields work together: the placeable is made useable and not static, its OnUsed script
    // starts a conversation, and Conversation names which one. The chests must end up the same
    // whatever they held before.
    for (TQDPlaceableInstance* l_p : {Chest(), l_pChest2}) {
        EXPECT_EQ(l_p->Useable, 1);
        EXPECT_EQ(l_p->Static, 0);
        EXPECT_STREQ(l_p->OnUsed.GetTextStatic(), "qd_startconv");
        EXPECT_STREQ(l_p->Conversation.GetTextStatic(), "demo_elder");
    }
    EXPECT_STREQ(Goblin()->Conversation.GetTextStatic(), l_cGoblinConversation.GetTextStatic());
    EXPECT_EQ(m_pView->IsModified(), 1);
}

// The name decides what happens. If a conversation of that name exists it is linked and the typed
// text is dropped; if not, a new conversation with the text as its one entry is written.
TEST_F(PopupAction, AddPopupTextWritesTheTextAsANewConversationAndLeavesAnExistingOne)
{
    m_pView->Selection = {Chest()};
    // Fills in the popup text dialog with a file name and a text and runs the action on the
    // selected chest. The reply is queued before the action because the dialog opens inside that
    // call.
    const auto l_add = [this](const char* a_pName, const char* a_pText) {
        m_prompter.AnswerDialog([a_pName, a_pText](QDialog* a_pDialog) {
            auto* l_pDialog = dynamic_cast<TdlgAddPopupText*>(a_pDialog);
            if (l_pDialog == nullptr) {
                return int(QDialog::Rejected);
            }
            l_pDialog->eFileName->setText(QString::fromLatin1(a_pName));
            l_pDialog->mePopupText->setPlainText(QString::fromLatin1(a_pText));
            return int(QDialog::Accepted);
        });
        m_pView->actAddPopupTextExecute();
    };
    // The texts of a conversation's entries as the game's file holds them.
    const auto l_lines = [](const char* a_pName) {
        // Reads the conversation back through the resource loader, not from the dialog. An empty
        // list is returned when it cannot be loaded, and that is how the test tells that
        // chest_talk does not exist yet.
        TDataFile l_data;
        std::vector<std::string> l_texts;
        if (TDialogueFile().LoadConversationFile(&l_data, CTavString(a_pName)) == 0) {
            return l_texts;
        }
        for (int32_t i = 0; i < l_data.Entries->GetCount(); ++i) {
            CTavString l_sText;
            // The string is taken in the current text language, which has to be the one the action
            // wrote it in for the comparison to hold.
            l_data.GetEntry(i)->Dialogue->Text.GetString(GetTextLanguage(), l_sText);
            l_texts.emplace_back(l_sText.CStr());
        }
        return l_texts;
    };
    const std::vector<std::string> l_elder = l_lines("demo_elder");
    // Without this check the comparison after the action could hold for two failed loads, both
    // giving an empty list.
    ASSERT_FALSE(l_elder.empty());
    l_add("demo_elder", "Hello there");
    EXPECT_EQ(l_lines("demo_elder"), l_elder);
    // Shows that the name is free beforehand, so the entry found afterwards was written by the
    // call that follows.
    EXPECT_TRUE(l_lines("chest_talk").empty());
    l_add("chest_talk", "A chest of old coins.");
    EXPECT_EQ(l_lines("chest_talk"), (std::vector<std::string>{"A chest of old coins."}));
    EXPECT_STREQ(Chest()->Conversation.GetTextStatic(), "chest_talk");
}

// ---- Inventory and conversation ----

using InventoryConversationEdit = PopupYard;

// The model kind is passed to the editor from the creature's appearance row: row 7 has to give P
// and row 0 the null character. EditInventory returns true, and marks the area, only when the
// editor is accepted; two selected instances are refused before any dialog.
TEST_F(InventoryConversationEdit, TheInventoryEditorGetsTheModelTypeOfTheAppearanceRow)
{
    m_pView->Selection = {Goblin(), Chest()};
    EXPECT_FALSE(m_pView->EditInventory()) << "two instances: nothing opens";
    m_pView->Selection = {Goblin()};
    // The inventory warning shows before the editor; the test answers it.
    static int s_nWarnings = 0;
    // The counter is static so that a runner without captures can reach it. Being static it keeps
    // its value between runs in one process, so it is set to 0 here.
    s_nWarnings = 0;
    // The warning does not go through the prompter but through a runner shared by the whole
    // program. The previous one is kept and put back at the end, so that later tests do not get
    // this one.
    const TWarningRunner l_oldRunner = SetWarningRunner([](TdlgWarning&) {
        ++s_nWarnings;
        return int(QDialog::Accepted);
    });
    const uint16_t l_nBefore = Goblin()->AppearanceType;
    struct Case {
        uint16_t m_nAppearance;
        char m_cKind;
    } const kCases[] = {{7, 'P'}, {0, 0}};
    for (const Case& r_case : kCases) {
        Goblin()->AppearanceType = r_case.m_nAppearance;
        // x is expected by neither case, so an editor that never opens, or a dialog of another
        // class, shows up as a mismatch.
        char l_cShown = 'x';
        m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
            auto* l_pEditor = dynamic_cast<TdlgInventory*>(a_pDialog);
            l_cShown = l_pEditor != nullptr ? l_pEditor->ModelKind : 'x';
            return QDialog::Rejected;
        });
        m_pView->SetModified(false);
        EXPECT_FALSE(m_pView->EditInventory());
        EXPECT_EQ(l_cShown, r_case.m_cKind) << r_case.m_nAppearance;
        EXPECT_EQ(m_pView->IsModified(), 0);
    }
    // The appearance is put back before the accepting run, so that one edits the goblin as the
    // yard holds it.
    Goblin()->AppearanceType = l_nBefore;
    m_prompter.AnswerDialog([](QDialog*) { return QDialog::Accepted; });
    EXPECT_TRUE(m_pView->EditInventory());
    EXPECT_EQ(m_pView->IsModified(), 1);
    SetWarningRunner(l_oldRunner);
    EXPECT_GE(s_nWarnings, 1);
}

// The conversation is taken from what the editor has open when it closes, not from its result: the
// handler returns Rejected and the door still gets demo_elder, with EditConversation returning
// true.
TEST_F(InventoryConversationEdit, EditConversationStoresTheConversationTheEditorEndsOn)
{
    Door()->Conversation = CResRef("");
    m_pView->Selection = {Door()};
    const CTavString l_sWork = m_pFrame->Module->WorkFolder;
    m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        if (auto* l_pEditor = dynamic_cast<TdlgConversationEditor*>(a_pDialog)) {
            // Opens the conversation in the running editor, as a user would through its own open
            // command, so it differs from the one the editor was started with.
            l_pEditor->OpenConversation(l_sWork, CTavString("demo_elder"));
        }
        return QDialog::Rejected;
    });
    m_pView->SetModified(false);
    EXPECT_TRUE(m_pView->EditConversation());
    EXPECT_STREQ(Door()->Conversation.GetTextStatic(), "demo_elder");
    EXPECT_EQ(m_pView->IsModified(), 1);
    // An editor closed on no named conversation keeps the door's.
    m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        if (auto* l_pEditor = dynamic_cast<TdlgConversationEditor*>(a_pDialog)) {
            l_pEditor->OpenConversation(l_sWork, CTavString(""));
        }
        return QDialog::Rejected;
    });
    EXPECT_TRUE(m_pView->EditConversation());
    EXPECT_STREQ(Door()->Conversation.GetTextStatic(), "demo_elder");
}

// ---- Re-seating ----

using ReseatInstances = PopupYard;

// The three start too high, at 5, 2 and 6. After Refresh the goblin and the first chest are within
// 0.05 of the floor, and the second chest, at the same x and y, comes down only as far as the top
// of the first. The bounds 0.2 and 6 avoid tying the test to the model's exact height.
TEST_F(ReseatInstances, RefreshPutsACreatureOnTheFloorAndStacksPlaceables)
{
    Goblin()->SetPosition(22.0f, 22.0f, 5.0f);
    TQDPlaceableInstance* l_pTop = SecondChest(Chest()->m_vPosition.x, Chest()->m_vPosition.y, 6.0f);
    // Only the height changes; x and y stay equal to those of the second chest, otherwise it would
    // have nothing to stand on.
    Chest()->SetPosition(Chest()->m_vPosition.x, Chest()->m_vPosition.y, 2.0f);
    m_pView->miRefreshClick();
    EXPECT_NEAR(Goblin()->m_vPosition.z, 0.0f, 0.05f);
    EXPECT_NEAR(Chest()->m_vPosition.z, 0.0f, 0.05f);
    EXPECT_GT(l_pTop->m_vPosition.z, 0.2f) << "the second chest stands on the first";
    EXPECT_LT(l_pTop->m_vPosition.z, 6.0f);
}

// The argument counts quarter turns, so 4 is a whole turn and must neither change nor mark the
// area. One quarter turn has to be a single undo step, however many tiles it moves.
TEST_F(ReseatInstances, RotateAreaTurnsTheAreaUndoablyAndMarksIt)
{
    TAreaTile* l_pCorner = m_pView->Area->GetTileAt(0, 0);
    const int32_t l_nOrientation = l_pCorner->Orientation;
    m_pView->SetModified(false);
    const int l_nUndo = m_pView->Area->UndoStack()->UndoCount();
    m_pView->RotateArea(4);
    EXPECT_EQ(m_pView->IsModified(), 0) << "a whole turn is none";
    m_pView->RotateArea(1);
    EXPECT_EQ(m_pView->IsModified(), 1);
    EXPECT_EQ(m_pView->Area->UndoStack()->UndoCount(), l_nUndo + 1);
    m_pView->Undo();
    // The tile is fetched anew instead of using l_pCorner, since rotating and undoing may have put
    // another tile object in the corner.
    EXPECT_EQ(m_pView->Area->GetTileAt(0, 0)->Orientation, l_nOrientation);
}

// ---- Kinds and blueprints ----

using InstanceBlueprints = PopupYard;

// Runs the static helpers behind Add to Palette without any dialog: counting by kind, comparing an
// instance with its blueprint, reading the blueprint's palette category, and making a blueprint
// from an instance.
TEST_F(InstanceBlueprints, CountsCategoriesAndComparisons)
{
    const std::vector<TQDBase*> l_list{Trigger(), Goblin()};
    // The list holds one trigger and one creature. Kinds 5 and 1 each count one and kind 4 none,
    // and because the list is mixed, not all of it is kind 5. For an empty list AllInstancesOfKind
    // is true, so callers have to deal with an empty selection themselves.
    EXPECT_EQ(TfrmViewerArea::CountInstancesOfKind(5, l_list), 1);
    EXPECT_EQ(TfrmViewerArea::CountInstancesOfKind(1, l_list), 1);
    EXPECT_EQ(TfrmViewerArea::CountInstancesOfKind(4, l_list), 0);
    EXPECT_FALSE(TfrmViewerArea::AllInstancesOfKind(5, l_list));
    EXPECT_TRUE(TfrmViewerArea::AllInstancesOfKind(4, {}));
    // An instance equals its blueprint whatever its comment, not with another tag.
    EXPECT_TRUE(TfrmViewerArea::MatchesBlueprint(Door()));
    Door()->Comment = CTavString("a note of the builder");
    EXPECT_TRUE(TfrmViewerArea::MatchesBlueprint(Door()));
    Door()->Tag = CTavString("another_tag");
    EXPECT_FALSE(TfrmViewerArea::MatchesBlueprint(Door()));
    // A blueprint that no longer loads has no category, and neither has one made from it.
    TQDTriggerTemplate l_filed;
    // A blueprint of its own is written because the test needs one with a palette category. It is
    // loaded from the demo trigger, given category 4 and saved under a new name.
    ASSERT_EQ(l_filed.Load(CTavString("demo_trigger"), kNoResType), 1);
    l_filed.m_nPaletteID = 4;
    const std::string l_sPath = qdv::path::ToNative(m_pFrame->Module->WorkFolder.CStr()) + "/filed_trigger.utt";
    ASSERT_NE(l_filed.Save(CTavString(l_sPath.c_str())), 0);
    // The resource manager has to read the work folder again, as the file was written straight to
    // disk; without this the new name might not be found.
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    Trigger()->TemplateResRef = CResRef("filed_trigger");
    EXPECT_EQ(TfrmViewerArea::BlueprintPaletteCategory(Trigger()), 4u);
    Trigger()->TemplateResRef = CResRef("gone_trigger");
    // 255 stands for no category. It is given when the blueprint cannot be loaded, and the
    // blueprint made from the instance below carries it on.
    EXPECT_EQ(TfrmViewerArea::BlueprintPaletteCategory(Trigger()), 255u);
    const std::unique_ptr<TQDTemplate> l_pMade = TfrmViewerArea::BlueprintFromInstance(Trigger());
    ASSERT_NE(l_pMade, nullptr);
    EXPECT_EQ(l_pMade->m_nPaletteID, 255u);
    // The tag belongs to TQDObject and not to TQDTemplate, hence the cast across the two bases. It
    // shows that the made blueprint takes its data from the instance even though the named
    // blueprint is gone.
    EXPECT_STREQ(dynamic_cast<TQDObject*>(l_pMade.get())->Tag.CStr(), Trigger()->Tag.CStr());
}

using AddToPalette = PopupYard;

// The comparison with the blueprint comes first. A door that differs in its comment alone ends
// with a message and no sheet; after the tag is changed the same call opens the door's sheet.
TEST_F(AddToPalette, AnUnchangedDoorSaysSoAndAChangedOneOpensTheDoorSheet)
{
    Door()->Comment = CTavString("only the comment differs");
    m_pView->Selection = {Door()};
    m_pView->AddSelectionToPalette();
    // Has to be an ASSERT, because last() on an empty Qt list is not allowed.
    ASSERT_FALSE(m_prompter.Texts().isEmpty());
    EXPECT_EQ(m_prompter.Texts().last().toStdString(), "#67343");
    Door()->Tag = CTavString("another_tag");
    QString l_sSheet;
    m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        l_sSheet = a_pDialog->objectName();
        return QDialog::Rejected;
    });
    m_pView->AddSelectionToPalette();
    EXPECT_EQ(l_sSheet.toStdString(), "dlgDoorEdit");
    // The message list covers both calls, so a count of 1 means that the second call did not
    // repeat the message of the first.
    EXPECT_EQ(m_prompter.Texts().count(QStringLiteral("#67343")), 1) << m_prompter.Texts().join('|').toStdString();
    EXPECT_FALSE(m_prompter.Texts().contains(QStringLiteral("#67381"))) << "a cancelled sheet saves nothing";
    EXPECT_STREQ(Door()->TemplateResRef.GetTextStatic(), "demo_door");
}

// From qd_demo_trigger the prefix qd_ is dropped, giving demo_trigger with 12 characters. That
// name is taken by the demo blueprint, so three digits are added, for 15 characters in all. The
// digits themselves are left open, the test asks only that they are digits.
TEST_F(AddToPalette, AReservedPrefixIsDroppedAndATakenNameGetsACounter)
{
    Trigger()->TemplateResRef = CResRef("qd_demo_trigger");
    m_prompter.AnswerDialog([](QDialog*) { return QDialog::Rejected; });
    m_pView->AddInstanceToPalette(Trigger());
    // The proposed name is read from the view because the cancelled sheet leaves no other trace:
    // the instance keeps its old blueprint name.
    const std::string l_sName = m_pView->LastProposedName.CStr();
    ASSERT_EQ(l_sName.size(), 15u) << l_sName;
    EXPECT_EQ(l_sName.substr(0, 12), "demo_trigger");
    EXPECT_TRUE(std::all_of(l_sName.begin() + 12, l_sName.end(), [](char c) { return std::isdigit(c) != 0; }));
    EXPECT_STREQ(Trigger()->TemplateResRef.GetTextStatic(), "qd_demo_trigger") << "cancelled";
    // A free name stays as it is.
    EXPECT_STREQ(TfrmViewerArea::UniqueResRef(CTavString("no_such_trigger"), 2032).CStr(), "no_such_trigger");
}

// Runs the whole path for three kinds: the proposed name, the sheet, the saved file, the
// instance's new blueprint name, the palette tree, the modified flag and the closing message. The
// last check closes the circle, since the instance must now equal the blueprint just written.
TEST_F(AddToPalette, TheKindsSheetWritesTheNewBlueprintAndTheInstanceAndPaletteTakeIt)
{
    // The sheet gets a category (the demo blueprints have none) and OK.
    const auto l_okWithCategory = [](QDialog* a_pDialog) {
        // The sheets share no common interface for this, so each class is cast and handled on its
        // own; note that the trigger's button is bOk and the other two have bOK.
        if (auto* l_pTrigger = dynamic_cast<TdlgTriggerEdit*>(a_pDialog)) {
            l_pTrigger->SetPaletteId(1);
            l_pTrigger->bOk->click();
        } else if (auto* l_pDoor = dynamic_cast<TdlgDoorEdit*>(a_pDialog)) {
            l_pDoor->SetPaletteId(1);
            l_pDoor->bOK->click();
        } else if (auto* l_pPlaceable = dynamic_cast<TdlgPlaceableEdit*>(a_pDialog)) {
            l_pPlaceable->SetPaletteId(1);
            l_pPlaceable->bOK->click();
        } else {
            ADD_FAILURE() << "unexpected sheet " << a_pDialog->objectName().toStdString();
            return int(QDialog::Rejected);
        }
        // Returns the sheet's own result and not a fixed Accepted. If the sheet refuses the click
        // on OK, the refusal reaches the caller as it would for a user.
        return a_pDialog->result();
    };
    // An inventory with changed items would bring up the question about items first, and then
    // other sheets than the one expected here.
    Chest()->Inventory.ClearItems();
    // The trigger sheet refuses a script its lists do not show; the yard's lists have none.
    Trigger()->ScriptOnEnter = CResRef();
    // The same instance is given through two types: the view's methods take TQDBase, while Tag and
    // TemplateResRef are reached through TQDObject. The resource type selects the palette tree and
    // also the kind of file looked for.
    struct Case {
        const char* m_pName;
        TQDBase* m_pInstance;
        TQDObject* m_pData;
        int32_t m_nUserType;
    } const kCases[] = {
        {"trigger", Trigger(), Trigger(), 2032},
        {"door", Door(), Door(), 2042},
        {"placeable", Chest(), Chest(), 2044},
    };
    // Counts the nodes at every depth, because a blueprint filed under a category does not appear
    // at the top level of the tree.
    const auto l_nodes = [](QTreeWidget* a_pTree) {
        int l_nCount = 0;
        for (QTreeWidgetItemIterator l_it(a_pTree); *l_it != nullptr; ++l_it) {
            ++l_nCount;
        }
        return l_nCount;
    };
    for (const Case& r_case : kCases) {
        // Makes the instance differ from its blueprint; otherwise the call would stop with the
        // message that there is nothing to save.
        r_case.m_pData->Tag = CTavString("renamed_here");
        QTreeWidget* l_pCustom = m_pFrame->fraPalettes->GetCustomTree(r_case.m_nUserType);
        ASSERT_NE(l_pCustom, nullptr) << r_case.m_pName;
        const int l_nNodes = l_nodes(l_pCustom);
        m_pView->SetModified(false);
        m_prompter.AnswerDialog(l_okWithCategory);
        m_pView->AddInstanceToPalette(r_case.m_pInstance);
        const CResRef l_cNew = r_case.m_pData->TemplateResRef;
        EXPECT_STREQ(l_cNew.GetTextStatic(), m_pView->LastProposedName.CStr()) << r_case.m_pName;
        // The sheet has written a new file, so the work folder is read again before the resource
        // manager is asked for it.
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
        EXPECT_NE(g_pTavResMan->Exists(l_cNew, static_cast<uint16_t>(r_case.m_nUserType), nullptr), 0)
            << r_case.m_pName << ": the sheet wrote " << l_cNew.GetTextStatic();
        EXPECT_EQ(l_nodes(l_pCustom), l_nNodes + 1) << r_case.m_pName << ": the palette gained the blueprint";
        EXPECT_EQ(m_pView->IsModified(), 1) << r_case.m_pName;
        ASSERT_FALSE(m_prompter.Texts().isEmpty());
        EXPECT_EQ(m_prompter.Texts().last().toStdString(), "#67381") << r_case.m_pName;
        // The new blueprint is the instance (the trigger's examine cursor too): a second Add to
        // Palette finds nothing to save.
        EXPECT_TRUE(TfrmViewerArea::MatchesBlueprint(r_case.m_pInstance)) << r_case.m_pName;
    }
}

// An instance that holds changed items raises a question before its own sheet. No ends everything
// with no name changed and no mark; Yes leads through one sheet per changed item and then the
// creature's.
TEST_F(AddToPalette, ChangedItemsAreOfferedFirstAndADeclineChangesNothing)
{
    TQDCreatureInstance* l_pGoblin = Goblin();
    // Backpack and equipment are both emptied, so the two items added below are the only ones that
    // can be counted.
    l_pGoblin->ClearItems();
    l_pGoblin->ClearEquipment();
    for (const char* l_pItem : {"demo_ring", "demo_gem"}) {
        TQDItemTemplate l_blueprint;
        ASSERT_EQ(l_blueprint.Load(CTavString(l_pItem), kNoResType), 1);
        auto l_pInstance = std::make_unique<TQDItemInstance>(nullptr, &l_blueprint);
        // The changed tag is what makes each item differ from its blueprint and so count as
        // changed.
        l_pInstance->Tag = CTavString("changed");
        ASSERT_TRUE(l_pGoblin->AddItemInstance(l_pInstance));
    }
    const CResRef l_cBefore = l_pGoblin->TemplateResRef;
    m_pView->SetModified(false);
    m_prompter.Answer(qdv::forms::Answer::kNo);
    m_pView->AddInstanceToPalette(l_pGoblin);
    // The question is the talk table text followed by the number of changed items, here 2.
    EXPECT_EQ(m_pView->LastItemsQuestion.toStdString(), "#67347 2");
    EXPECT_STREQ(l_pGoblin->TemplateResRef.GetTextStatic(), l_cBefore.GetTextStatic());
    EXPECT_EQ(m_pView->IsModified(), 0);
    std::vector<TQDItemInstance*> l_items;
    // The list still holds both items with the ring first, as they were added, so the decline
    // neither renamed them nor made them count as unchanged.
    TfrmViewerArea::CollectChangedItems(l_pGoblin, l_items, true);
    ASSERT_EQ(l_items.size(), 2u);
    EXPECT_STREQ(l_items[0]->TemplateResRef.GetTextStatic(), "demo_ring") << "nothing renamed";
    // Yes: both item sheets, then the creature's, none of them with Cancel.
    std::vector<std::pair<std::string, bool>> l_sheets;
    m_prompter.Answer(qdv::forms::Answer::kYes);
    // Three replies are queued for the three sheets expected: ring, gem and creature. Each one is
    // Rejected, yet the next sheet still opens, so a sheet closed that way does not end the chain.
    for (int i = 0; i < 3; ++i) {
        m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
            auto* l_pCancel = a_pDialog->findChild<QPushButton*>(QStringLiteral("bCancel"));
            // A missing button and a disabled one both count as no Cancel, whichever way the sheet
            // does it.
            l_sheets.emplace_back(a_pDialog->objectName().toStdString(), l_pCancel != nullptr && l_pCancel->isEnabled());
            return QDialog::Rejected;
        });
    }
    m_pView->AddInstanceToPalette(l_pGoblin);
    ASSERT_EQ(l_sheets.size(), 3u);
    // The first two sheets share an object name and the third has another, which shows the order,
    // items before creature, without naming the classes.
    EXPECT_EQ(l_sheets[0].first, l_sheets[1].first);
    EXPECT_NE(l_sheets[2].first, l_sheets[0].first);
    for (const auto& r_sheet : l_sheets) {
        EXPECT_FALSE(r_sheet.second) << r_sheet.first;
    }
}

// ---- Property sheets ----

using InstancePropertySheet = PopupYard;

// The size of the selection decides on the sheet, not the number of doors in it: a door with a
// chest opens the multi-editor although it edits one door only. A door selected alone gets the
// door sheet.
TEST_F(InstancePropertySheet, DoorsShareOneSheetAndAnOpenDoorPlaysItsStateAfterOk)
{
    TQDDoorInstance* l_pDoor2 = SecondDoor(29.0f, 25.0f);
    struct Case {
        const char* m_pName;
        std::vector<TQDBase*> m_selection;
        bool m_bMulti;
        std::vector<TQDDoorInstance*> m_doors;
    } const kCases[] = {
        {"two doors and a chest", {Door(), Chest(), l_pDoor2}, true, {Door(), l_pDoor2}},
        {"a door with a chest", {Door(), Chest()}, true, {Door()}},
        {"one door", {Door()}, false, {Door()}},
    };
    for (const Case& r_case : kCases) {
        m_pView->Selection = r_case.m_selection;
        bool l_bMulti = false;
        bool l_bDoorSheet = false;
        m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
            // Both flags are set from the dialog's class while it is open, as the pointer may not
            // be used after the call returns.
            l_bMulti = dynamic_cast<TdlgSituatedMultiEditor*>(a_pDialog) != nullptr;
            l_bDoorSheet = dynamic_cast<TdlgDoorEdit*>(a_pDialog) != nullptr;
            return QDialog::Rejected;
        });
        m_pView->EditSelectionProperties();
        EXPECT_EQ(l_bMulti, r_case.m_bMulti) << r_case.m_pName;
        EXPECT_EQ(l_bDoorSheet, !r_case.m_bMulti) << r_case.m_pName;
        EXPECT_EQ(m_pView->LastSheetDoors, r_case.m_doors) << r_case.m_pName << ": only doors go in";
    }
    // OK in the multi-editor writes a changed tag into both doors and relabels them.
    m_pView->Selection = {Door(), l_pDoor2};
    m_pView->SetModified(false);
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pSheet = dynamic_cast<TdlgSituatedMultiEditor*>(a_pDialog);
        if (l_pSheet == nullptr) {
            return int(QDialog::Rejected);
        }
        QLineEdit* l_pTag = l_pSheet->findChild<QLineEdit*>(QStringLiteral("eTag"));
        if (l_pTag == nullptr) {
            ADD_FAILURE() << "no tag box";
            return int(QDialog::Rejected);
        }
        l_pTag->setText(QStringLiteral("twin_gate"));
        // QLineEdit::setText clears the modified flag, unlike typing. It is set by hand so that
        // the multi-editor takes the tag as changed by the user and writes it.
        l_pTag->setModified(true);
        l_pSheet->bOK->click();
        return l_pSheet->result();
    });
    m_pView->EditSelectionProperties();
    EXPECT_EQ(m_pView->IsModified(), 1);
    EXPECT_STREQ(Door()->Tag.CStr(), "twin_gate");
    EXPECT_STREQ(l_pDoor2->Tag.CStr(), "twin_gate");
    // One door whose state is 1 plays "opened1" after OK.
    m_pView->Selection = {Door()};
    // Set before the sheet opens; the sheet is accepted unchanged, so the animation checked below
    // comes from this state and not from an edit.
    Door()->AnimationState = 1;
    m_pView->SetModified(false);
    m_prompter.AnswerDialog([](QDialog*) { return QDialog::Accepted; });
    m_pView->EditSelectionProperties();
    EXPECT_EQ(m_pView->IsModified(), 1);
    // The model pointer is used on the next line, so a door without a model has to stop the test
    // here.
    ASSERT_NE(Door()->m_pModel, nullptr);
    EXPECT_NE(Door()->m_pModel->GetAnimationTime("opened1", nullptr, nullptr), nullptr) << "the open door plays opened1";
}

// The three triggers differ in their tags, and the sheet changes one field they share. Each must
// get the new value and keep its own tag, both in the data and as the label in the contents tree.
TEST_F(InstancePropertySheet, ThreeTriggersShareOneSheetAndAreEachRelabelled)
{
    // Triggers placed in the editor have their entries in the contents tree.
    std::vector<TQDTriggerInstance*> l_triggers;
    for (const float x : {15.0f, 20.0f, 25.0f}) {
        l_triggers.push_back(Git().NewTriggerInstance(nullptr, 1.0f, 0.0f, 0.0f, 0.0f, x, 20.0f, 0.0f));
    }
    const char* const kTags[] = {"gate_a", "gate_b", "gate_c"};
    m_pView->Selection.clear();
    for (size_t i = 0; i < l_triggers.size(); ++i) {
        l_triggers[i]->Tag = CTavString(kTags[i]);
        m_pView->Selection.push_back(l_triggers[i]);
    }
    int l_nSheets = 0;
    m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
        // Counts how often a sheet opens; 1 at the end means one sheet for the whole selection and
        // not one for each trigger.
        ++l_nSheets;
        auto* l_pSheet = dynamic_cast<TdlgTriggerEdit*>(a_pDialog);
        if (l_pSheet == nullptr) {
            return int(QDialog::Rejected);
        }
        // A shared change reaches all three; the differing tags are left alone.
        l_pSheet->xbAutoRemoveKey->setChecked(true);
        l_pSheet->bOk->click();
        return l_pSheet->result();
    });
    m_pView->SetModified(false);
    // Goes through the menu's action instead of calling EditSelectionProperties, so the link
    // between the two is covered as well.
    m_pView->PopupAction("actInstanceProperties")->trigger();
    EXPECT_EQ(l_nSheets, 1);
    for (TQDTriggerInstance* l_pTrigger : l_triggers) {
        EXPECT_EQ(l_pTrigger->AutoRemoveKey, 1) << l_pTrigger->Tag.CStr();
    }
    EXPECT_EQ(m_pView->IsModified(), 1);
    for (size_t i = 0; i < l_triggers.size(); ++i) {
        // The tree finds a node by the instance's index in the area's trigger list. The yard has a
        // trigger of its own in that list, so the loop's i is not that index and it is searched
        // for.
        const auto l_it = std::find_if(Git().Triggers.begin(), Git().Triggers.end(),
                                       [&](const auto& a_p) { return a_p.get() == l_triggers[i]; });
        QTreeWidgetItem* l_pNode = m_pFrame->fraInventory->FindInstanceNode(
            CTavString("demo_yard"), 5, static_cast<int32_t>(l_it - Git().Triggers.begin()));
        ASSERT_NE(l_pNode, nullptr) << kTags[i];
        EXPECT_EQ(l_pNode->text(0).toStdString(), kTags[i]);
    }
}

// Both directions of the history are emptied when a creature's sheet is accepted. The waypoint is
// added and undone first so that there is a redo step to lose; without it the check on RedoCount
// would pass on an empty stack.
TEST_F(InstancePropertySheet, OkOnACreatureClearsTheHistory)
{
    AddWaypoint("undone", 3.0f, 3.0f);
    m_pView->Undo();
    m_pView->Selection = {Goblin()};
    ASSERT_GT(m_pView->Area->UndoStack()->RedoCount(), 0);
    m_prompter.AnswerDialog([](QDialog*) { return QDialog::Accepted; });
    m_pView->EditSelectionProperties();
    EXPECT_EQ(m_pView->Area->UndoStack()->UndoCount(), 0);
    EXPECT_EQ(m_pView->Area->UndoStack()->RedoCount(), 0);
    EXPECT_EQ(m_pView->IsModified(), 1);
}

// Three ways into the inventory editor have to give the same result: one new item in the area, at
// the holder's position, lying on its side, and the area marked. The cases differ in what they
// open, the checks are shared.
TEST_F(InstancePropertySheet, ItemsDroppedFromAnInventoryLieAtTheInstanceOnTheirSide)
{
    // The creature's inventory warning is answered.
    const TWarningRunner l_oldRunner = SetWarningRunner([](TdlgWarning&) { return int(QDialog::Accepted); });
    // The inventory editor drops the first backpack entry and closes with OK.
    const auto l_dropFirst = [](QDialog* a_pDialog) {
        auto* l_pEditor = dynamic_cast<TdlgInventory*>(a_pDialog);
        if (l_pEditor == nullptr) {
            ADD_FAILURE() << "not the inventory editor: " << a_pDialog->objectName().toStdString();
            return int(QDialog::Rejected);
        }
        // The row has to be selected first, as DropToGround acts on the selected row. The drop
        // takes effect in the area once the editor is closed with OK.
        l_pEditor->SelectGridRow(l_pEditor->dgBackpack, 0);
        l_pEditor->DropToGround();
        l_pEditor->mbOk->click();
        return l_pEditor->result();
    };
    // Called once for every case, because the case before has dropped its ring and left the
    // container empty.
    const auto l_giveRing = [](TQDContainer& r_container) {
        TQDItemTemplate l_blueprint;
        EXPECT_EQ(l_blueprint.Load(CTavString("demo_ring"), kNoResType), 1);
        auto l_pRing = std::make_unique<TQDItemInstance>(nullptr, &l_blueprint);
        EXPECT_TRUE(r_container.AddItemInstance(l_pRing));
    };
    struct Case {
        const char* m_pName;
        TQDBase* m_pHolder;
        TQDContainer* m_pContainer;
        std::function<void()> m_run;
    };
    TQDCreatureInstance* l_pGoblin = Goblin();
    // With the holders emptied, the ring given later is sure to be row 0 of the backpack, the row
    // that l_dropFirst drops.
    l_pGoblin->ClearItems();
    Chest()->Inventory.ClearItems();
    const std::vector<Case> kCases = {
        {"Edit Inventory on a creature", l_pGoblin, l_pGoblin,
         [&] {
             m_prompter.AnswerDialog(l_dropFirst);
             EXPECT_TRUE(m_pView->EditInventory());
         }},
        {"Edit Inventory on a placeable", Chest(), &Chest()->Inventory,
         [&] {
             m_prompter.AnswerDialog(l_dropFirst);
             EXPECT_TRUE(m_pView->EditInventory());
         }},
        {"the placeable's sheet", Chest(), &Chest()->Inventory,
         [&] {
             // Two dialogs are nested here. The reply for the inventory editor is queued from
             // inside the sheet's own reply, just before bInventoryClick opens it, and the sheet
             // is then closed with its own OK so that the drop goes through.
             m_prompter.AnswerDialog([&](QDialog* a_pDialog) {
                 auto* l_pSheet = dynamic_cast<TdlgPlaceableEdit*>(a_pDialog);
                 if (l_pSheet == nullptr) {
                     return int(QDialog::Rejected);
                 }
                 m_prompter.AnswerDialog(l_dropFirst);
                 l_pSheet->bInventoryClick();
                 l_pSheet->bOK->click();
                 return l_pSheet->result();
             });
             m_pView->EditSelectionProperties();
         }},
    };
    // The square root of 0.5, about 0.7071, is both the cosine and the sine of 45 degrees. As w
    // and y of a quaternion it means a quarter turn about the y axis.
    const float l_fHalf = std::sqrt(0.5f);
    for (const Case& r_case : kCases) {
        l_giveRing(*r_case.m_pContainer);
        m_pView->Selection = {r_case.m_pHolder};
        m_pView->SetModified(false);
        const size_t l_nBefore = Git().Items.size();
        r_case.m_run();
        // Exactly one more item is expected, and it is the last of the list; the count is an
        // ASSERT because back() is used next.
        ASSERT_EQ(Git().Items.size(), l_nBefore + 1) << r_case.m_pName;
        const TQDItemInstance& r_dropped = *Git().Items.back();
        EXPECT_STREQ(r_dropped.TemplateResRef.GetTextStatic(), "demo_ring") << r_case.m_pName;
        EXPECT_NEAR(r_dropped.m_vPosition.x, r_case.m_pHolder->m_vPosition.x, 1e-4f) << r_case.m_pName;
        EXPECT_NEAR(r_dropped.m_vPosition.y, r_case.m_pHolder->m_vPosition.y, 1e-4f) << r_case.m_pName;
        EXPECT_NEAR(r_dropped.m_vPosition.z, r_case.m_pHolder->m_vPosition.z, 1e-4f) << r_case.m_pName;
        EXPECT_NEAR(r_dropped.m_qOrientation.w, l_fHalf, 1e-4f) << r_case.m_pName << ": on its side";
        EXPECT_NEAR(r_dropped.m_qOrientation.y, l_fHalf, 1e-4f) << r_case.m_pName << ": on its side";
        EXPECT_EQ(m_pView->IsModified(), 1) << r_case.m_pName;
    }
    // Puts the shared warning runner back, so that later tests do not have their warnings accepted
    // unseen.
    SetWarningRunner(l_oldRunner);
}

// ---- Modified and saved ----

using PopupModifiedSaved = PopupYard;

// The cases run one after another on the same area and one save follows, so each edit must survive
// the later ones. The door, for instance, is first turned and then given its state, and both are
// looked for in the saved file.
TEST_F(PopupModifiedSaved, EveryEditThatIsSavedMarksTheAreaAndTheSaveKeepsIt)
{
    struct Case {
        const char* m_pName;
        bool m_bMarks;
        std::function<void()> m_run;
    };
    const std::vector<Case> kCases = {
        {"Create Set", true,
         [&] {
             // The waypoint is alone in the selection, so it gets place 1 and the tag Saved_01
             // that the saved file is checked for.
             m_pView->Selection = {Git().Waypoints[0].get()};
             m_prompter.AnswerText(QStringLiteral("Saved"));
             m_pView->actWaypointCreateSetExecute();
         }},
        {"Add Popup Text", true,
         [&] {
             m_pView->Selection = {Chest()};
             m_prompter.AnswerDialog([](QDialog* a_pDialog) {
                 dynamic_cast<TdlgAddPopupText*>(a_pDialog)->eFileName->setText(QStringLiteral("demo_elder"));
                 return QDialog::Accepted;
             });
             m_pView->actAddPopupTextExecute();
         }},
        {"Reverse Door", true,
         [&] {
             m_pView->Selection = {Door()};
             m_pView->actDoorReverseExecute();
         }},
        {"a stored animation state", true,
         [&] {
             m_pView->Selection = {Door()};
             // The last argument is the state to store, which the saved door has to show as 1.
             m_pView->AnimateSelection("opened1", 0, 1);
         }},
        {"Edit Conversation", true,
         [&] {
             m_pView->Selection = {Guard()};
             const CTavString l_sWork = m_pFrame->Module->WorkFolder;
             m_prompter.AnswerDialog([l_sWork](QDialog* a_pDialog) {
                 dynamic_cast<TdlgConversationEditor*>(a_pDialog)->OpenConversation(l_sWork, CTavString("demo_merchant"));
                 return QDialog::Rejected;
             });
             m_pView->EditConversation();
         }},
        {"Mute", false,
         [&] {
             m_pView->Selection = {Door()};
             // Muting only affects the running view, so the area is not marked. The Turn On case
             // after it works on the selection left here.
             m_pView->actSoundTurnExecute(false);
         }},
        {"Turn On", false, [&] { m_pView->actSoundTurnExecute(true); }},
    };
    for (const Case& r_case : kCases) {
        // Cleared for each case, so a mark can only come from the edit just run.
        m_pView->SetModified(false);
        r_case.m_run();
        EXPECT_EQ(m_pView->IsModified(), r_case.m_bMarks ? 1 : 0) << r_case.m_pName;
    }
    // Read after the cases, so it holds the turned orientation that the file has to contain.
    const Quaternion l_qDoor = Door()->m_qOrientation;
    // The last two cases leave the flag cleared, so it is set again by hand to make sure that the
    // save writes the area.
    m_pView->SetModified(true);
    ASSERT_TRUE(m_pFrame->SaveModule()) << m_prompter.Texts().join('|').toStdString();
    // The area is read into a separate object, so the checks look at what was written and not at
    // the instances in memory.
    TGITFile l_saved;
    l_saved.Load(CResRef("demo_yard"));
    ASSERT_FALSE(l_saved.Waypoints.empty());
    EXPECT_STREQ(l_saved.Waypoints[0]->Tag.CStr(), "Saved_01");
    ASSERT_FALSE(l_saved.Placeables.empty());
    EXPECT_STREQ(l_saved.Placeables[0]->OnUsed.GetTextStatic(), "qd_startconv");
    EXPECT_STREQ(l_saved.Placeables[0]->Conversation.GetTextStatic(), "demo_elder");
    ASSERT_FALSE(l_saved.Doors.empty());
    EXPECT_EQ(l_saved.Doors[0]->AnimationState, 1);
    // Again a dot product, but of w and z only, because a door turned about the vertical axis has
    // x and y at 0. The tolerance is wider than in the Reverse Door test to allow for the way
    // through the file.
    EXPECT_NEAR(std::fabs(l_saved.Doors[0]->m_qOrientation.w * l_qDoor.w + l_saved.Doors[0]->m_qOrientation.z * l_qDoor.z),
                1.0f, 1e-3f);
    // The guard is recognised by its new conversation and not by its index, so the test does not
    // depend on the order of the saved creatures.
    bool l_bGuard = false;
    for (const auto& l_p : l_saved.Creatures) {
        l_bGuard = l_bGuard || std::string(l_p->Conversation.GetTextStatic()) == "demo_merchant";
    }
    EXPECT_TRUE(l_bGuard) << "the guard's new conversation";
}

}  // namespace instancepopup_test
